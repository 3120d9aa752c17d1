/*
 * Plays the whole game without a display and lets a ScreenPilot press the screens' buttons
 * according to a set of wishes. Each test brings the game to a point such as a loss, a win or a
 * shop visit, then runs Fly, which steps the pilot once per frame and collects the names of its
 * presses. The tests compare those names with the expected sequence, and check the stored stats
 * and the analytics events to see that the presses took effect.
 */
#include <vector>

#include "game/ScreenPilot.h"
#include "platform/time/Time.h"
#include "tests/ui/WholeGameFixture.h"
#include "ui/GameUI.h"
#include "ui/WndGameOver.h"
#include "ui/WndShopMenu.h"
#include "ui/wndGameWin.h"

namespace {

// The shipped game, headless, its screens pressed only by the pilot.
class ScreenPilotTest : public WholeGameTest {
protected:
    // A fatal failure inside StartGame only leaves StartGame, so the wrapper passes it on and the
    // test body does not run on a game that failed to start.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartGame(false)); }

    // Frames with the pilot's hand on the screens until `done` or a minute of game time; the
    // presses it made, by name.
    std::vector<std::string> Fly(const ScreenPilot::Wishes& wishes, const std::function<bool()>& done) {
        std::vector<std::string> presses;
        // The condition is tested before each step, so nothing is pressed once it holds. Running
        // out of the 3600 frames is not a failure here; the caller notices it from the presses or
        // the state afterwards.
        for (int i = 0; i < 60 * 60 && !done(); ++i) {
            const ScreenPilot::Press press = pilot.Step(wishes);
            // Steps without a press are dropped, so the result holds the order of presses and not
            // the waiting between them.
            if (press != ScreenPilot::Press::None) presses.emplace_back(ScreenPilot::Name(press));
            Frames(1);
        }
        return presses;
    }
    void Win() {
        // Passes every stage through one CheckFinish each, so that the fight can then be won.
        for (int i = 0; i < Level()->GetLevelParts(); ++i) Level()->CheckFinish();
        Level()->WinFight();
    }
    // The stored number alone is not enough: the level object must exist and the screens must be
    // idle, or the next taps would come too early.
    static bool LevelLoaded(int stored) { return Stats::Instance().level() == stored && Level() && !ScreenPilot::ScreensBusy(); }

    ScreenPilot pilot;
};

TEST_F(ScreenPilotTest, ALossIsContinuedThroughTheAdvertWhenAllowedAndRestartedOtherwise) {
    TapAt(Vector2(270, 300));
    // Moves on to the second stage, index 1, so that continuing can be told apart from starting
    // the level again at index 0.
    Level()->CheckFinish();
    LoseTheCrowd();
    ScreenPilot::Wishes wishes;
    wishes.mayContinue = true;
    EXPECT_EQ(Fly(wishes, [] { return GameController()->m_level && !GameController()->IsGamover() && !ScreenPilot::ScreensBusy(); }),
              (std::vector<std::string>{"continue", "close advert"}));
    EXPECT_EQ(Level()->GetLevelIndex(), 1) << "the lost stage again";
    Frames(30);
    EXPECT_GT(LevelController::m_followers.size(), 0u) << "with the crowd it had";
    EXPECT_EQ(Sent("analytics-events.jsonl", {"REWARDED_OK_CLICK_CONTINUE"}).size(), 1u);

    LoseTheCrowd();
    wishes.mayContinue = false;
    // The second loss comes in the same level with continuing forbidden. Just the first press is
    // fixed, so other presses may follow the restart.
    const std::vector<std::string> presses = Fly(wishes, [] { return !GameController()->IsGamover() && !ScreenPilot::ScreensBusy(); });
    ASSERT_FALSE(presses.empty());
    EXPECT_EQ(presses.front(), "restart");
    EXPECT_EQ(Stats::Instance().restarts(), 1);
}

// A continue on offer that the bot does not want is declined once "no thanks" shows, not
// waited out, and the level restarted.
TEST_F(ScreenPilotTest, AnOfferedContinueNotWantedIsDeclinedAndTheLevelRestarted) {
    TapAt(Vector2(270, 300));
    Level()->CheckFinish();
    LoseTheCrowd();
    // The offer has to be up before the pilot starts, otherwise the test could pass without ever
    // having declined one.
    ASSERT_TRUE(RunUntil([] { return UIProc::Instance()->m_wndGameOver->IsContinueOffered(); }, 120));
    ScreenPilot::Wishes wishes;
    wishes.mayContinue = false;
    // The clock starts after the wait above, so the time compared below covers the decline and the
    // restart.
    const float lostAt = Time::time();
    EXPECT_EQ(Fly(wishes, [] { return !GameController()->IsGamover() && !ScreenPilot::ScreensBusy(); }),
              (std::vector<std::string>{"decline", "restart"}));
    EXPECT_LT(Time::time() - lostAt, WndGameOver::kCountdownSeconds) << "declined before the countdown ran out";
    EXPECT_EQ(Sent("analytics-events.jsonl", {"CONTINUE_CANCEL"}).size(), 1u);
    EXPECT_TRUE(Sent("analytics-events.jsonl", {"CLICK_CONTINUE"}).empty());
    EXPECT_EQ(Stats::Instance().restarts(), 1);
    EXPECT_EQ(Level()->GetLevelIndex(), 0) << "the level from its start";
}

TEST_F(ScreenPilotTest, AWinTakesTheCoinsAndGoesOnAndTheDoubleIsTakenWhenWished) {
    TapAt(Vector2(270, 300));
    Win();
    ScreenPilot::Wishes wishes;
    // The wishes are untouched here, so this first win shows what the pilot does by default: it
    // takes the plain coins.
    EXPECT_EQ(Fly(wishes, [] { return LevelLoaded(2); }), (std::vector<std::string>{"take coins", "next"}));
    EXPECT_EQ(Sent("analytics-events.jsonl", {"GET_COINS"}).size(), 1u);
    EXPECT_GT(Stats::Instance().coins(), 0) << "the level's coins were taken";

    TapAt(Vector2(270, 300));
    Win();
    wishes.doubleCoins = true;
    const std::vector<std::string> presses = Fly(wishes, [] { return LevelLoaded(3); });
    // Stops the test when there are fewer than four presses, since begin() + 4 would then point
    // past the end.
    ASSERT_GE(presses.size(), 4u);
    EXPECT_EQ((std::vector<std::string>(presses.begin(), presses.begin() + 4)),
              (std::vector<std::string>{"take coins", "take doubled coins", "close advert", "next"}));
    EXPECT_EQ(Sent("analytics-events.jsonl", {"REWARDED_OK_GET_COINS_X2"}).size(), 1u);
}

TEST_F(ScreenPilotTest, TheSkipButtonIsPressedOnceItShows) {
    // Three restarts are enough for the skip button, and the direct UpdateUI call lets the HUD
    // take in the new count before the check below.
    Stats::Instance().SetRestarts(3);
    Screens()->m_gameUI->UpdateUI(0);
    ASSERT_TRUE(Screens()->m_gameUI->IsSkipShown());
    EXPECT_EQ(Fly({}, [] { return LevelLoaded(2); }), (std::vector<std::string>{"skip", "close advert"}));
    EXPECT_EQ(Sent("analytics-events.jsonl", {"LEVEL_SKIP"}).size(), 1u);
}

TEST_F(ScreenPilotTest, AShopVisitPicksASkinWithinTheBalanceAndLeaves) {
    Stats::Instance().SetCoins(70);  // enough for the second skin
    ScreenPilot::Wishes wishes;
    wishes.visitShop = true;
    // The shop is hidden both before and after the visit, so "not visible" alone would end the
    // flight at once. This flag stays true from the first frame the shop is seen, and the flight
    // ends at the first hidden frame after that.
    bool left = false;
    const std::vector<std::string> presses = Fly(wishes, [&] {
        const bool shown = Screens()->m_wndShop->IsVisible();
        left = left || shown;
        return left && !shown;
    });
    EXPECT_EQ(presses, (std::vector<std::string>{"open shop", "pick skin", "close shop"}));
    EXPECT_EQ(Stats::Instance().Skin(), 1);
    EXPECT_EQ(Stats::Instance().coins(), 70) << "picking a skin within reach costs nothing";
}

}  // namespace
