#pragma once
#include "ui/Window.h"

class ContentCheck;
class Text;

// The window of a lost level: the score counted up, the best score and how much of the
// level was done. After the first stage, while a rewarded advert is ready, it offers to
// continue the lost stage during a countdown; otherwise, or once declined or run out, only
// the restart button is left.
class WndGameOver : public Window {
public:
    static constexpr float kCountdownSeconds = 6.5f;
    static constexpr float kNoThanksDelay = 1.4f;
    static constexpr float kScoreCountSeconds = 0.4f;

    static void Reflect(ClassBuilder& r);
    static void CheckContent(const WndGameOver& window, ContentCheck& check);

    void Update() override;

    using Window::Show;
    void Show(bool canContinue, int scores);
    // The restart button replaces the continue button; the countdown stops.
    void DisableContinue();
    void onClickContinueCancel();
    // An interstitial may come now, then only the restart button is left.
    void CancelContinueInt();
    // The decline button, while the continue is still on offer.
    void ShowNoThanks();
    bool IsContinueOffered() const;

    Ref<GameObject> m_restart;
    Ref<GameObject> m_continue;
    Ref<GameObject> m_noThanks;
    Ref<Text> m_txtTimer;
    Ref<Text> m_txtCompleted;
    Ref<Text> m_txtContinueBtb;
    Ref<Text> m_txtScores;
    Ref<Text> m_txtBest;
    float m_timeShow = -1.0f;  // countdown seconds; negative when stopped

private:
    int m_timerShown = -1;  // the whole second the timer text shows
};
