/*
 * Keeps the main menu in step with the stored progress: coins and switches are read from Stats on
 * each showing, and a flipped switch is written back to Stats and then applied to the sound or
 * vibration service. Start applies the stored settings once, before the player touches a switch.
 */
#include "ui/WndMainMenu.h"

#include <memory>

#include "effects/Effect.h"
#include "effects/EffectProc.h"
#include "effects/FxScale.h"
#include "platform/core/Random.h"
#include "platform/sdk/UrlOpener.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "progress/CoreConfig.h"
#include "progress/Stats.h"
#include "services/Analytics.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "ui/UIProc.h"

void WndMainMenu::Reflect(ClassBuilder& r) {
    // Keeps Open and Hide from the base class available by name.
    Window::Reflect(r);
    r.Field("m_settings", &WndMainMenu::m_settings);
    r.Field("m_btnShop", &WndMainMenu::m_btnShop);
    r.Field("m_sfxMute", &WndMainMenu::m_sfxMute);
    r.Field("m_vibroMute", &WndMainMenu::m_vibroMute);
    r.Field("m_txtCoins", &WndMainMenu::m_txtCoins);
    r.Method("UpdateData", &WndMainMenu::UpdateData);
    r.Method("onClickShop", &WndMainMenu::onClickShop);
    r.Method("onClickMute", &WndMainMenu::onClickMute);
    r.Method("onClickVibro", &WndMainMenu::onClickVibro);
    r.Method("onClickSettings", &WndMainMenu::onClickSettings);
    r.Method("onClickRateUS", &WndMainMenu::onClickRateUS);
}

void WndMainMenu::Start() {
    const Stats& stats = Stats::Instance();
    Vibro::Mute(stats.muteVibro());
    SoundsMan::MuteSFX(stats.muteSFX());
}

void WndMainMenu::onShowWnd() {
    // The settings panel is closed on each showing, even if it was left open.
    if (m_settings) m_settings->SetActive(false);
    const Stats& stats = Stats::Instance();
    // The switches show what is stored; setting them is not the player flipping them.
    if (m_sfxMute) m_sfxMute->SetIsOnWithoutNotify(stats.muteSFX());
    if (m_vibroMute) m_vibroMute->SetIsOnWithoutNotify(stats.muteVibro());
    // On roughly four showings in five the shop button gives a short bounce.
    if (m_btnShop && Random::Range(0, 100) < 80) {
        EffectProc* proc = EffectProc::GetProc(m_btnShop.get());
        proc->ClearEffects();
        proc->AddEffect(std::make_unique<Effect>(0.1f, false));
        // Each scale begins where the one before ended: 1.0 to 1.2, down to 0.95 and back to 1.0,
        // so the button finishes at its normal size.
        proc->AddEffect(std::make_unique<FxScale>(1.0f, 1.2f, 0.1f, false));
        proc->AddEffect(std::make_unique<FxScale>(1.2f, 0.95f, 0.12f, false));
        proc->AddEffect(std::make_unique<FxScale>(0.95f, 1.0f, 0.1f, false));
    }
    UpdateData();
}

void WndMainMenu::UpdateData() {
    if (m_txtCoins) m_txtCoins->SetText("$" + std::to_string(Stats::Instance().coins()));
}

// The switch has already flipped when this runs, so its state is the new setting. It is stored
// first, and the service then takes the stored value.
void WndMainMenu::onClickMute() {
    if (!m_sfxMute) return;
    Stats::Instance().SetMuteSFX(m_sfxMute->isOn());
    SoundsMan::MuteSFX(Stats::Instance().muteSFX());
}

void WndMainMenu::onClickVibro() {
    if (!m_vibroMute) return;
    Stats::Instance().SetMuteVibro(m_vibroMute->isOn());
    Vibro::Mute(Stats::Instance().muteVibro());
}

void WndMainMenu::onClickSettings() {
    if (m_settings) m_settings->SetActive(!m_settings->activeSelf());
    Analytics::SendEvent("click_SETTINGS");
}

void WndMainMenu::onClickRateUS() {
    Analytics::SendEvent("click_SETTINGS_RATE_US", "level", Stats::Instance().level());
    UIProc* ui = UIProc::Instance();
    // Forcing lifts only the level condition. When the prompt still refuses, for example after an
    // earlier rating, the page opens directly so that the press has an effect.
    if (!ui || !ui->ShowRateUS(true)) UrlOpener::OpenURL(CoreConfig::GetMyURL());
}
