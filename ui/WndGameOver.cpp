/*
 * Fills the lost-level window and runs its continue offer. Show sets the texts, picks the restart
 * or continue button and starts the countdown, which Update ticks. Declining and running out both
 * go through CancelContinueInt, while an accepted advert calls DisableContinue directly and so
 * skips the interstitial.
 */
#include "ui/WndGameOver.h"

#include <memory>

#include "effects/EffectProc.h"
#include "effects/FxScore.h"
#include "game/Game.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "progress/Stats.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "ui/RequiredField.h"
#include "ui/UIProc.h"

namespace {
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void WndGameOver::Reflect(ClassBuilder& r) {
    Window::Reflect(r);
    r.Field("m_restart", &WndGameOver::m_restart);
    r.Field("m_continue", &WndGameOver::m_continue);
    r.Field("m_noThanks", &WndGameOver::m_noThanks);
    r.Field("m_txtTimer", &WndGameOver::m_txtTimer);
    r.Field("m_txtCompleted", &WndGameOver::m_txtCompleted);
    r.Field("m_txtContinueBtb", &WndGameOver::m_txtContinueBtb);
    r.Field("m_txtScores", &WndGameOver::m_txtScores);
    r.Field("m_txtBest", &WndGameOver::m_txtBest);
    r.Method("onClickContinueCancel", &WndGameOver::onClickContinueCancel);
    r.Method("ShowNoThanks", &WndGameOver::ShowNoThanks);
    r.Method("DisableContinue", &WndGameOver::DisableContinue);
    r.Check(&WndGameOver::CheckContent);
}

// The texts are not required, as each is tested before it is written.
void WndGameOver::CheckContent(const WndGameOver& window, ContentCheck& check) {
    RequireField(check, "m_restart", window.m_restart, "a lost level is left through it");
    RequireField(check, "m_continue", window.m_continue, "the rewarded continue is offered on it");
    RequireField(check, "m_noThanks", window.m_noThanks, "the continue is declined with it");
}

void WndGameOver::Show(bool canContinue, int scores) {
    Show(true);
    if (m_txtScores) {
        EffectProc* proc = EffectProc::GetProc(m_txtScores->gameObject());
        // Removes a count left from an earlier showing before the new one is added to the same
        // text.
        proc->ClearEffects();
        proc->AddEffect(std::make_unique<FxScore>(0, scores, "{0}", kScoreCountSeconds));
    }
    if (m_txtBest) m_txtBest->SetText(std::to_string(Stats::Instance().bestScores()));
    if (m_txtContinueBtb) m_txtContinueBtb->SetText("CONTINUE");
    const Game* game = Game::Instance();
    if (m_txtCompleted) m_txtCompleted->SetText("COMPLETED " + std::to_string(game ? game->GetCompletedFactor() : 0) + " %");
    // An offer needs both the caller's consent and an advert that is ready now; otherwise the
    // restart button shows at once.
    const bool offer = canContinue && ADs::HasRewardedVideo();
    SetActive(m_restart, !offer);
    SetActive(m_continue, offer);
    SetActive(m_noThanks, false);
    // Drops a call still pending from an earlier showing, which would bring the decline button up
    // too soon.
    CancelInvoke("ShowNoThanks");
    Invoke("ShowNoThanks", kNoThanksDelay);
    m_timeShow = kCountdownSeconds;
    // No real second is -1, so the first Update always writes the timer text.
    m_timerShown = -1;
}

void WndGameOver::Update() {
    if (m_timeShow <= 0.0f) return;
    // The fraction is cut off: 6.5 shows 6, and the text is rewritten only when the whole second
    // changes.
    const int second = static_cast<int>(m_timeShow);
    if (m_txtTimer && second != m_timerShown) m_txtTimer->SetText(std::to_string(second));
    m_timerShown = second;
    m_timeShow -= Time::deltaTime();
    // Stopping below 1 means 0 is never shown; from 6.5 the countdown lasts about 5.5 seconds.
    if (m_timeShow < 1.0f) {
        m_timeShow = -1.0f;
        CancelContinueInt();
    }
}

void WndGameOver::onClickContinueCancel() {
    if (!m_noThanks || !m_noThanks->activeInHierarchy() || !UIProc::TakePress()) return;
    Analytics::SendEvent("CONTINUE_CANCEL", "level", Stats::Instance().level());
    CancelContinueInt();
}

void WndGameOver::CancelContinueInt() {
    ADs::ShowInterstitialAuto();
    DisableContinue();
}

void WndGameOver::DisableContinue() {
    // A negative time makes Update return at once.
    m_timeShow = -1.0f;
    SetActive(m_restart, true);
    SetActive(m_continue, false);
    SetActive(m_noThanks, false);
}

// Runs 1.4 seconds after Show, when the offer may already be gone, so it is checked again.
void WndGameOver::ShowNoThanks() { SetActive(m_noThanks, IsContinueOffered()); }

bool WndGameOver::IsContinueOffered() const { return IsVisible() && m_continue && m_continue->activeSelf(); }
