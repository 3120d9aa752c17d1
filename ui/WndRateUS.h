#pragma once
#include "ui/Window.h"

class Button;

// The rating prompt: five stars and a rate button. It shows on a schedule kept in the
// progress store ("rateus_next", in days from the first start); a rating, or a close after
// the first three days, ends it for good. Five stars open the game's store page.
class WndRateUS : public Window {
public:
    static constexpr int kNever = 999999999;
    static constexpr float kDimmedStarAlpha = 0.36f;

    static void Reflect(ClassBuilder& r);

    void Start() override;

    bool CanShow(bool force) const;
    void Init();  // the automatic offer counts levels from now on
    void EnableStars(int num);
    void onClickRate(int num);
    void onClickRate1() { onClickRate(1); }
    void onClickRate2() { onClickRate(2); }
    void onClickRate3() { onClickRate(3); }
    void onClickRate4() { onClickRate(4); }
    void onClickRate5() { onClickRate(5); }
    void CloseMe() { Hide(); }
    void onClickClose();
    void onClickRateUS();

    Ref<GameObject> m_stars;
    Ref<Button> m_btnRateUs;
    int m_starsRate = 0;
    int m_startLevel = 0;
};
