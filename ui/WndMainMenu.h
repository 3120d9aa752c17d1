#pragma once
#include "ui/Window.h"

class Text;
class Toggle;

// The window between levels: the coin balance, the shop button, and a settings panel with
// the sound and vibration switches and a rate button. Play starts with a press on the
// screen outside its buttons.
class WndMainMenu : public Window {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;
    void onShowWnd() override;

    void UpdateData();
    void onClickShop() {}
    void onClickMute();
    void onClickVibro();
    void onClickSettings();
    void onClickRateUS();

    Ref<GameObject> m_settings;
    Ref<GameObject> m_btnShop;
    Ref<Toggle> m_sfxMute;    // on: sound effects muted
    Ref<Toggle> m_vibroMute;  // on: vibration muted
    Ref<Text> m_txtCoins;
};
