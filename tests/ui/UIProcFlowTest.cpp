/*
 * Drives the screen flow by calling the UIProc and DevMenu click handlers directly instead of
 * tapping, then reads which windows are open, what Stats holds and which events went out. A test
 * boots a small level, brings it to a win or a loss through the two helpers, and presses. Level
 * changes finish some frames after the press, so frames are stepped before the new level is looked
 * at. Stored values that the launch must find, such as the level, have to be set before Boot.
 */
#include "tests/ui/ScreensFixture.h"
#include "ui/DevMenu.h"

namespace {

class UIProcFlowTest : public ScreensTest {
protected:
    // Passes every stage and wins the final fight; the win window opens.
    void WinLevel() {
        // The count is taken once, before any stage is passed, so the loop does not depend on what
        // CheckFinish does to the level.
        const int stages = Level()->GetLevelParts();
        for (int i = 0; i < stages; ++i) Level()->CheckFinish();
        Level()->WinFight();
        // Allows 600 frames, ten seconds at 60 a second. A failure here ends just this helper, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(RunUntil([this] { return windows.win->IsVisible(); }, 10 * 60)) << "the helicopter never reported the win";
    }
    // Passes `stages` stages, then the crowd is lost.
    void LoseAfter(int stages) {
        // With 0 the crowd is lost in the opening stage; with 1 it is lost in stage index 1, which
        // lets a test tell a continue from a restart.
        for (int i = 0; i < stages; ++i) Level()->CheckFinish();
        LoseCrowd();
        ASSERT_TRUE(windows.over->IsVisible());
    }
};

struct LaunchCase {
    const char* name;
    bool firstLaunch;
    // A delay of 1 s gives 60 frames and one of 0.1 s gives 6.
    int framesToInit;  // at 60 frames a second
};

class UIProcLaunchTest : public UIProcFlowTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(UIProcLaunchTest, AdvertsAreSetUpLaterOnTheFirstLaunch) {
    // The stored delay is what makes a launch count as a later one, so it has to be there before
    // Boot. On the first launch it is left out, and the check below shows that Boot itself stores
    // 0.1 for the next time.
    if (!GetParam().firstLaunch) Stats::Instance().SetParam("init_ads_delay", 0.1f);
    Boot(LevelShape{});
    EXPECT_EQ(DebugLines(std::string("FIRST launch: ") + (GetParam().firstLaunch ? "True" : "False")), 1);
    EXPECT_EQ(DebugLines("DAY: 0"), 1);
    EXPECT_FLOAT_EQ(Stats::Instance().GetParamFloat("init_ads_delay", -1.0f), 0.1f) << "every later launch waits 0.1 s";
    int frames = 0;
    // The debug line marks the moment of setup. The limit of 200 frames turns a setup that never
    // happens into a failed comparison instead of an endless loop.
    while (DebugLines("INIT ADS - Show BANNER = False") == 0 && frames < 200) {
        Frames(1);
        ++frames;
    }
    // One frame either way is allowed, since adding up frame times need not reach the delay
    // exactly on the expected frame.
    EXPECT_NEAR(frames, GetParam().framesToInit, 1);
    EXPECT_TRUE(ADs::_initialized);
    EXPECT_TRUE(Analytics::IsInitialized());
    EXPECT_EQ(social->records.front().call, "init") << "the social SDK starts with the screens";
}

INSTANTIATE_TEST_SUITE_P(Launches, UIProcLaunchTest,
                         ::testing::Values(LaunchCase{"First", true, 60}, LaunchCase{"Later", false, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIProcFlowTest, AfterStartOnlyTheMainMenuIsShown) {
    // The windows are opened by hand before Boot so that the start has something to close; left
    // hidden, they would pass the checks below whatever the start did.
    windows.win->gameObject()->SetActive(true);
    windows.over->gameObject()->SetActive(true);
    windows.shop->gameObject()->SetActive(true);
    Boot(LevelShape{});
    EXPECT_TRUE(windows.menu->IsVisible());
    EXPECT_FALSE(windows.win->IsVisible());
    EXPECT_FALSE(windows.over->IsVisible());
    EXPECT_FALSE(windows.shop->IsVisible());
    ui->ShowMainMenu(false);
    ui->ShowMainMenu(false);  // hiding a hidden menu does nothing
    EXPECT_FALSE(windows.menu->IsVisible());
}

struct NextCase {
    const char* name;
    // The won level is 1, so a value of 1 makes the prompt due and 99 keeps it away.
    int rateLevel;       // "inapp_rate_level_android2"
    bool ratingShown;
};

class UIProcNextTest : public UIProcFlowTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(UIProcNextTest, NextOffersTheRatingPromptOrElseAnInterstitial) {
    BootWithAdverts(LevelShape{2, 2, 2, 1});
    // Set after the boot and before the win, so the value is in place when the next button decides
    // between prompt and advert.
    ASSERT_NO_FATAL_FAILURE(SetRemote("{\"inapp_rate_level_android2\": " + std::to_string(GetParam().rateLevel) + "}"));
    Stats::Instance().SetAdCounter(5);  // past the first occasions without adverts
    ASSERT_NO_FATAL_FAILURE(WinLevel());
    Frames(1);
    ui->onClickNext();

    EXPECT_FALSE(windows.win->IsVisible());
    EXPECT_TRUE(windows.menu->IsVisible());
    EXPECT_EQ(windows.rate->IsVisible(), GetParam().ratingShown);
    // Either sign counts as a try: an advert on the screen or one SHOW_INTERSTITIAL event. The
    // comparison fails both when prompt and advert come together and when neither comes.
    EXPECT_EQ(network->isShowingFullscreen() || Named(events, "SHOW_INTERSTITIAL").size() == 1, !GetParam().ratingShown)
        << "an interstitial is tried exactly when no rating prompt shows";
    // The try moves the counter from 5 to 6; showing the prompt leaves it at 5, so the prompt does
    // not use up an advert occasion.
    EXPECT_EQ(Stats::Instance().adCounter(), GetParam().ratingShown ? 5 : 6);
    Frames(1);
    EXPECT_EQ(Level()->gameObject()->name, "Level(Clone)");
    EXPECT_EQ(Named(events, "LEVEL_START").size(), 2u) << "the next level was loaded, once";
}

INSTANTIATE_TEST_SUITE_P(Prompts, UIProcNextTest,
                         ::testing::Values(NextCase{"RatingDue", 1, true}, NextCase{"RatingNotDue", 99, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIProcFlowTest, ContinueThroughARewardedAdvertResumesTheLostStage) {
    BootWithAdverts(LevelShape{3, 2, 2, 1});
    ASSERT_NO_FATAL_FAILURE(LoseAfter(1));
    ASSERT_TRUE(windows.over->IsContinueOffered());
    ui->onClickContinue();
    EXPECT_TRUE(network->isShowingFullscreen());
    // The buttons are swapped at the press, while the advert is still running, and that is what
    // makes the second press below harmless.
    EXPECT_FALSE(windows.over->IsContinueOffered()) << "the restart button replaces the continue button";
    EXPECT_TRUE(windows.over->m_restart->activeSelf());
    ui->onClickContinue();  // the button is gone: a second press asks for nothing
    ASSERT_NO_FATAL_FAILURE(WatchToTheEnd());
    Frames(3);

    EXPECT_FALSE(windows.over->IsVisible());
    EXPECT_FALSE(game->IsGamover());
    EXPECT_EQ(Level()->GetLevelIndex(), 1) << "the lost stage is played again";
    EXPECT_EQ(Sent(events, {"CLICK_CONTINUE", "AdImpression:rewarded", "REWARDED_OK_CLICK_CONTINUE"}),
              (std::vector<std::string>{"CLICK_CONTINUE", "AdImpression:rewarded", "REWARDED_OK_CLICK_CONTINUE"}));
    EXPECT_EQ(Placements(), std::vector<std::string>{"continue"});
    EXPECT_EQ(Named(events, "LEVEL_START").size(), 1u) << "a continue is no new level";
}

TEST_F(UIProcFlowTest, ContinueWithoutAnAdvertLeavesTheWindowAndSaysSo) {
    Boot(LevelShape{3, 2, 2, 1});  // no advert has loaded yet
    ASSERT_NO_FATAL_FAILURE(LoseAfter(1));
    // Without a loaded advert the button is forced on, to reach the case where the offer outlives
    // the advert.
    windows.over->m_continue->SetActive(true);  // offered while one was ready, gone since
    ui->onClickContinue();
    EXPECT_TRUE(windows.over->IsVisible());
    EXPECT_TRUE(windows.over->IsContinueOffered());
    ASSERT_EQ(Named(events, "NO_REWARDED").size(), 1u);
    EXPECT_EQ(Param(Named(events, "NO_REWARDED")[0], "level"), "1");
}

TEST_F(UIProcFlowTest, RestartCountsARestartAndPressingTwiceLoadsOneLevel) {
    Boot(LevelShape{3, 2, 2, 1});
    ASSERT_NO_FATAL_FAILURE(LoseAfter(0));
    ui->onClickRestart();
    // Pressed again in the same frame, before the new level has come. One restart and two
    // LEVEL_START events, one from the boot and one from the restart, show that it was ignored.
    ui->onClickRestart();
    EXPECT_FALSE(windows.over->IsVisible());
    EXPECT_TRUE(windows.menu->IsVisible());
    Frames(2);
    EXPECT_EQ(Stats::Instance().restarts(), 1);
    EXPECT_EQ(Named(events, "LEVEL_START").size(), 2u);
    EXPECT_EQ(hud->m_txtScore->text(), "0");
}

TEST_F(UIProcFlowTest, SkipAppearsFromTheThirdRestartAndPassesTheLevelForAnAdvert) {
    BootWithAdverts(LevelShape{3, 2, 2, 1});
    for (int restart = 1; restart <= 3; ++restart) {
        EXPECT_FALSE(hud->IsSkipShown()) << "before restart " << restart;
        ASSERT_NO_FATAL_FAILURE(LoseAfter(0));
        EXPECT_FALSE(hud->IsSkipShown()) << "a result window hides it";
        ui->onClickRestart();
        Frames(3);
    }
    ASSERT_TRUE(hud->IsSkipShown());
    ui->onClickSkipLevel();
    ui->onClickSkipLevel();  // the same frame: one advert, one skip
    ASSERT_NO_FATAL_FAILURE(WatchToTheEnd());
    Frames(2);
    EXPECT_EQ(Stats::Instance().level(), 2);
    // The skip clears the restart count, so the new level starts without a skip button and needs
    // its own three restarts.
    EXPECT_EQ(Stats::Instance().restarts(), 0);
    EXPECT_FALSE(hud->IsSkipShown());
    EXPECT_TRUE(windows.menu->IsVisible());
    EXPECT_EQ(Named(events, "CLICK_SKIP").size(), 1u);
    EXPECT_EQ(Placements(), std::vector<std::string>{"skip"});
    ASSERT_EQ(Named(events, "LEVEL_SKIP").size(), 1u);
    EXPECT_EQ(Param(Named(events, "LEVEL_SKIP")[0], "level"), "1");
    EXPECT_EQ(Param(Named(events, "LEVEL_START").back(), "level"), "2");
}

TEST_F(UIProcFlowTest, ADevelopmentBuildPaysAtOnceButOncePerPress) {
    // Set before Boot. In this mode the reward is granted without an advert, so a plain Boot with
    // none loaded is enough.
    ADs::SetDevelopmentBuild(true);
    Boot(LevelShape{3, 2, 2, 1});
    ASSERT_NO_FATAL_FAILURE(LoseAfter(1));
    ui->onClickContinue();
    ui->onClickContinue();
    Frames(3);
    EXPECT_EQ(Named(events, "REWARDED_OK_CLICK_CONTINUE").size(), 1u);
    EXPECT_EQ(Level()->GetLevelIndex(), 1);
    EXPECT_FALSE(network->isShowingFullscreen()) << "no advert in a development build";
}

TEST_F(UIProcFlowTest, PressesDuringALevelChangeAreRefused) {
    ADs::SetDevelopmentBuild(true);
    Boot(LevelShape{3, 2, 2, 1});
    ASSERT_NO_FATAL_FAILURE(LoseAfter(1));
    ui->onClickContinue();  // the continue clone comes a frame later
    // The window is opened again by hand because the restart press needs one to act on; that it is
    // still open after the press shows the refusal.
    windows.over->Show(false, 0);
    Frames(1);
    ui->onClickRestart();  // still under way: refused
    EXPECT_TRUE(windows.over->IsVisible());
    Frames(3);
    EXPECT_EQ(Level()->GetLevelIndex(), 1);
    ui->onClickRestart();
    Frames(2);
    EXPECT_EQ(Level()->GetLevelIndex(), 0);
    // A count of 1 covers both presses: the refused one left no trace, and the one after the
    // change had finished was counted.
    EXPECT_EQ(Stats::Instance().restarts(), 1);
}

struct PrevCase {
    // The level held in Stats before the launch, and the one that must be loaded after the press:
    // 5 gives 4, 2 gives 1, and 1 stays 1.
    int stored;
    int played;
};

class DevMenuLevelTest : public UIProcFlowTest, public ::testing::WithParamInterface<PrevCase> {};

TEST_P(DevMenuLevelTest, PreviousLevelNeverGoesBelowOneAndRestartsUncounted) {
    Stats::Instance().SetLevel(GetParam().stored);
    Boot(LevelShape{});
    auto* dev = GameObject::Create("Dev")->AddComponent<DevMenu>();
    Frames(3);
    dev->OnClickPrevLevel();
    Frames(2);
    EXPECT_EQ(Stats::Instance().level(), GetParam().played);
    EXPECT_EQ(Stats::Instance().restarts(), 0);
    EXPECT_EQ(Param(Named(events, "LEVEL_START").back(), "level"), std::to_string(GetParam().played));
    // The boot and the press make two starts even where the level stays at 1, so the press loads
    // the level again at the lower limit too.
    EXPECT_EQ(Named(events, "LEVEL_START").size(), 2u);
    EXPECT_TRUE(windows.menu->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(Levels, DevMenuLevelTest, ::testing::Values(PrevCase{1, 1}, PrevCase{2, 1}, PrevCase{5, 4}));

TEST_F(UIProcFlowTest, DevMenuNextLevelHidesTheWinWindow) {
    Boot(LevelShape{1, 2, 2, 1});
    ASSERT_NO_FATAL_FAILURE(WinLevel());
    auto* dev = GameObject::Create("Dev")->AddComponent<DevMenu>();
    Frames(3);
    dev->OnClickNextLevel();
    Frames(2);
    // The win alone moves the stored level from 1 to 2, and the menu's step then makes it 3.
    EXPECT_EQ(Stats::Instance().level(), 3) << "won level 1, then one on";
    EXPECT_FALSE(windows.win->IsVisible());
    EXPECT_TRUE(windows.menu->IsVisible());
}

}  // namespace
