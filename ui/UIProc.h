#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"

class BannerCover;
class ContentCheck;
class Game;
class GameUI;
class OutTo;
class WndGameOver;
class WndMainMenu;
class WndRateUS;
class WndShopMenu;
class wndGameWin;
class wndMessage;

// The single controller of the game's screens, on the UI canvas: it holds every window and
// the HUD, starts the services (analytics, the social SDK, adverts) on its first frame,
// answers the buttons that move the player between the main menu, play, the game-over and
// the win window, and keeps the on-screen debug text that every part of the game writes
// short markers to. The last controller woken is the instance (the template of the screens
// in the asset scene never is).
class UIProc : public Behaviour {
public:
    static constexpr int kMaxDebugLines = 35;

    static void Reflect(ClassBuilder& r);
    // Every window is in the layout, and every button and switch under it has a handler that exists.
    static void CheckContent(const UIProc& ui, ContentCheck& check);

    // The controller, or null when none is alive (tools, most tests): callers skip their line.
    static UIProc* Instance();

    void Awake() override;
    void Start() override;

    void ShowMainMenu(bool show);  // hiding a hidden menu does nothing
    void ShowGameOver(bool canContinue, int scores);
    void ShowWin(int level, int totalCoins);
    void ShowMessage(const std::string& text);
    // The rating prompt when it may show now (forced: whatever the level); false otherwise.
    bool ShowRateUS(bool force);
    // The HUD's stage marks follow the stage being played.
    void NextPart(int level);

    // Appends one line to the debug text while the text's object is active; the line that
    // would make it longer than 35 lines empties it first.
    void DebugOut(const std::string& str);
    // The debug text, line by line, each ended by '\n'; the Text on m_txtDebug shows it.
    const std::string& debugText() const { return m_debugText; }
    // An engine log line as a debug line: "log E text" (first letter of the type; "Ex" for
    // an exception). Attached to the engine log in development builds (`--dev`).
    void HandleLog(const std::string& logString, const std::string& stackTrace, LogType type);

    // The game's scene again from its content, once this frame is over.
    void RestartLevel();
    void SetCanvasForStore(bool isEnable);
    void InitADS();

    // Buttons.
    void onClickPlayMain() { ShowMainMenu(false); }
    void onClickContinue();
    void onClickSkipLevel();
    void onClickNext();
    void onClickRestart();
    void onClickShop() {}

    // Every window button that pays a reward or changes the level asks first: a second press
    // in the same frame, or any while a level change is still under way, is refused.
    static bool TakePress();
    // A level change starts now (restart, next, continue, skip, the developer menu).
    static void MarkLevelChange();

    Ref<OutTo> m_OutTo;          // the developer console template
    Ref<GameObject> m_txtDebug;  // the debug text's object (with a Text); hidden or unset: no lines
    Ref<GameUI> m_gameUI;
    Ref<Game> m_game;
    Ref<WndMainMenu> m_mainMenu;
    Ref<WndGameOver> m_wndGameOver;
    Ref<wndGameWin> m_wndGameWin;
    Ref<WndShopMenu> m_wndShop;
    Ref<WndRateUS> m_wndRateUS;
    Ref<wndMessage> m_msg;
    Ref<BannerCover> m_bannerCover;
    Ref<GameObject> m_devMenu;   // the developer tools' root, active only in development builds
    int m_txtDebugLines = 0;

private:
    Game* GameController() const;
    void ShowFPS();

    static Ref<UIProc> _instance;
    std::string m_debugText;
    int m_pressFrame = -1;        // frame of the last press taken
    int m_levelChangeFrame = -1000;
    int m_fpsFrames = 0;          // frames counted toward the next FPS line
    float m_fpsSince = 0.0f;
};
