/*
 * Plays a level to a lost state and checks the window that follows: the offer to continue with its
 * countdown, the late decline button, and the final screen with restart, score and best. Most
 * tests reach the window through the running game, by finish checks and a lost crowd, and then
 * step frames. They call the click handler directly and read results from the window's fields, the
 * saved stats, the recorded events and the advert network.
 */
#include "tests/ui/ScreensFixture.h"

namespace {

class WndGameOverTest : public ScreensTest {
protected:
    WndGameOver* Over() const { return windows.over; }
    // Reads the object's own active flag.
    bool Has(const Ref<GameObject>& go) const { return go->activeSelf(); }
};

TEST_F(WndGameOverTest, CountdownShowsSixFirstAndEndsAfterFiveAndAHalfSecondsWithAnInterstitialTry) {
    BootWithAdverts(LevelShape{3, 2, 2, 1});
    Stats::Instance().SetAdCounter(2);  // the interstitial occasion counts from here
    Level()->CheckFinish();
    LoseCrowd();
    ASSERT_TRUE(Over()->IsContinueOffered());
    // Taken before the first frame, so the measured 5.5 s covers the whole countdown.
    const float shownAt = Time::time();
    Frames(1);
    EXPECT_EQ(Over()->m_txtTimer->text(), "6");
    std::vector<std::string> seen{"6"};
    // The ten second limit turns a countdown that stops moving into a failed comparison instead of
    // an endless loop.
    while (Over()->m_timeShow > 0.0f && Time::time() - shownAt < 10.0f) {
        Frames(1);
        // Only changes are recorded, and the text is read once more after the timer runs out, so a
        // "0" on the last frame would fail the comparison.
        if (Over()->m_txtTimer->text() != seen.back()) seen.push_back(Over()->m_txtTimer->text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"6", "5", "4", "3", "2", "1"}));
    EXPECT_NEAR(Time::time() - shownAt, 5.5f, 0.05f);
    EXPECT_FALSE(Over()->IsContinueOffered());
    EXPECT_TRUE(Has(Over()->m_restart));
    EXPECT_FALSE(Has(Over()->m_noThanks)) << "only the restart button is left";
    EXPECT_EQ(Stats::Instance().adCounter(), 3) << "the countdown's end is an interstitial occasion";
    EXPECT_TRUE(network->isShowingFullscreen());
}

TEST_F(WndGameOverTest, DeclineComesAfterOneAndAHalfSecondsAndEndsTheOffer) {
    BootWithAdverts(LevelShape{3, 2, 2, 1});
    Level()->CheckFinish();
    Level()->CheckFinish();
    LoseCrowd();
    EXPECT_FALSE(Has(Over()->m_noThanks));
    Frames(80);  // 1.33 s
    EXPECT_FALSE(Has(Over()->m_noThanks));
    // The button must be off at 80 frames and on at 86, which leaves a tenth of a second for it to
    // appear.
    Frames(6);
    ASSERT_TRUE(Has(Over()->m_noThanks));
    Over()->onClickContinueCancel();
    EXPECT_FALSE(Over()->IsContinueOffered());
    EXPECT_FALSE(Has(Over()->m_noThanks));
    EXPECT_TRUE(Has(Over()->m_restart));
    // A timer at or below zero is also what ends the loop in the countdown test.
    EXPECT_LT(Over()->m_timeShow, 0.0f);
    ASSERT_EQ(Named(events, "CONTINUE_CANCEL").size(), 1u);
    EXPECT_EQ(Param(Named(events, "CONTINUE_CANCEL")[0], "level"), "1");
    Frames(1);
    Over()->onClickContinueCancel();  // the button is gone
    EXPECT_EQ(Named(events, "CONTINUE_CANCEL").size(), 1u);
    EXPECT_EQ(Stats::Instance().adCounter(), 1);
}

TEST_F(WndGameOverTest, WithoutAContinueOnlyRestartShowsAndNoDeclineComes) {
    BootWithAdverts(LevelShape{3, 2, 2, 1});
    Stats::Instance().SetBestScores(7);
    Level()->CheckFinish();
    Level()->CheckFinish();
    // Switched on by hand, so finding it off later proves that showing the window hid it.
    Over()->m_continue->SetActive(true);
    ui->ShowGameOver(false, 2);
    // 100 frames are 1.67 s, longer than the decline button needs in the test above.
    Frames(100);
    EXPECT_TRUE(Has(Over()->m_restart));
    EXPECT_FALSE(Has(Over()->m_continue));
    EXPECT_FALSE(Has(Over()->m_noThanks));
    EXPECT_EQ(Over()->m_txtScores->text(), "2");
    EXPECT_EQ(Over()->m_txtBest->text(), "7");
    // Two of three is 66.67 percent, and the fraction is dropped, not rounded up to 67.
    EXPECT_EQ(Over()->m_txtCompleted->text(), "COMPLETED 66 %");
    EXPECT_EQ(Over()->m_txtContinueBtb->text(), "CONTINUE");
}

TEST_F(WndGameOverTest, ScoreCountsUpFromZeroInFourTenthsOfASecond) {
    Boot(LevelShape{4, 2, 2, 1});
    Over()->Show(false, 9);
    // 12 frames are 0.2 s, half of the count. The loose bounds leave the shape of the curve open,
    // and 26 frames, 0.43 s, are past its end.
    Frames(12);
    const int midway = std::stoi(Over()->m_txtScores->text());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 9);
    Frames(14);
    EXPECT_EQ(Over()->m_txtScores->text(), "9");
}

}  // namespace
