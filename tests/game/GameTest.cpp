/*
 * Plays the game object through whole level runs and checks what it leaves in the stored progress,
 * the analytics records, the windows and the camera. The tests usually set the stored progress
 * first, then boot with one or more level templates, pass stages by calling the level directly,
 * and end by winning, losing, skipping, restarting or continuing. Progress lives in a shared Stats
 * instance that the game reads while booting, so values that choose the level must be set before
 * that call. Delayed effects show up after frames are stepped, at 60 to the second.
 */
#include <algorithm>

#include "tests/level/FlowFixture.h"

namespace {

class GameTest : public FlowTest {
protected:
    // Names the templates by zero-based index, so the name of the running clone tells which entry
    // the game picked.
    std::vector<GameObject*> Templates(int count, const LevelShape& shape = {}) {
        std::vector<GameObject*> out;
        for (int i = 0; i < count; ++i) out.push_back(LevelTemplate("Level " + std::to_string(i), shape));
        return out;
    }
    // Past the launch quarter second, when presses start to count.
    void PastLaunch() { Frames(20); }
    // The same record helper serves the analytics events here and the metrics in the tests below.
    std::vector<AnalyticsRecord> Events(const std::string& name) const { return Named(events, name); }
    // Values are compared as text, so expected numbers are written as strings. A missing key
    // throws and fails the test.
    static std::string Param(const AnalyticsRecord& r, const std::string& key) { return r.parameters->at(key).asText(); }
};

// A one-based stored level and the zero-based template it should load.
struct CycleCase {
    int level;
    int templateIndex;
};

class GameCycleTest : public GameTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(GameCycleTest, StoredLevelPicksTemplateInListOrderAndWraps) {
    // Set before booting, because booting already loads the level that the stored number selects.
    Stats::Instance().SetLevel(GetParam().level);
    Boot(Templates(5));
    EXPECT_EQ(game->GetLevelNum(GetParam().level), GetParam().templateIndex);
    ASSERT_TRUE(game->m_level);
    // The index is (level - 1) modulo the number of templates: with five, level 5 gives 4, level 6
    // wraps to 0 and so does level 11.
    EXPECT_EQ(game->m_level->name, "Level " + std::to_string(GetParam().templateIndex) + "(Clone)");
    EXPECT_EQ(game->m_level->transform()->parent(), game->transform());
    EXPECT_EQ(Level(), game->m_level->GetComponent<LevelController>());
}

INSTANTIATE_TEST_SUITE_P(Levels, GameCycleTest,
                         ::testing::Values(CycleCase{1, 0}, CycleCase{2, 1}, CycleCase{5, 4}, CycleCase{6, 0},
                                           CycleCase{11, 0}));

TEST_F(GameTest, EveryLevelNumberNamesATemplate) {
    Boot(Templates(5));
    // The remainder must come out non-negative: level 0 is -1 modulo 5, which gives 4. The lowest
    // int gives 1, though subtracting one from it does not fit in an int. It is written as a
    // subtraction because its positive counterpart is no int literal.
    const std::pair<int, int> cases[] = {{0, 4}, {-1, 3}, {-2147483647 - 1, 1}, {2147483647, 1}};
    for (const auto& [level, index] : cases) EXPECT_EQ(game->GetLevelNum(level), index) << level;
}

TEST_F(GameTest, ProgressAtTheTopOfTheIntRangeWinsOnWithoutWrapping) {
    Stats& stats = Stats::Instance();
    stats.SetLevel(2147483647);
    // One below the largest int: the first finished stage reaches the limit, and the second and
    // third must stay there.
    stats.SetGloabalLevel(2147483646);
    Boot(Templates(5, LevelShape{3, 2, 2, 1}));
    EXPECT_EQ(game->m_level->name, "Level 1(Clone)");
    // Passes the three stages without playing them; the final fight begins after the last.
    for (int i = 0; i < 3; ++i) Level()->CheckFinish();
    ASSERT_TRUE(Level()->m_StartFight());
    ASSERT_EQ(Events("STAGE_COMPL").size(), 3u);
    for (const AnalyticsRecord& r : Events("STAGE_COMPL")) EXPECT_EQ(Param(r, "global"), "2147483647");
    Level()->WinFight();
    Frames(2 * 60 + 1);  // the helicopter reports the win 2 s in
    EXPECT_EQ(stats.level(), 2147483647);
    EXPECT_EQ(stats.gloabalLevel(), 2147483647);
    // After the win the stored level is still the largest int, so the next load picks template 1
    // again: 2147483646 modulo 5 is 1.
    game->Restart(false);
    Frames(1);
    EXPECT_EQ(game->m_level->name, "Level 1(Clone)");
    EXPECT_EQ(Crowd(), 1) << "the level plays";
}

TEST_F(GameTest, PressesInTheLaunchQuarterSecondOrAfterTheLossChangeNothing) {
    Boot(LevelShape{});
    game->m_TrajectoryOnStarted = true;  // a press must not finish the stage here
    ASSERT_TRUE(windows.menu->IsVisible());
    // No frame has been stepped since booting, so this press falls inside the launch delay and
    // must leave the menu open.
    game->onClick(true);
    EXPECT_FALSE(game->m_isPressed);
    EXPECT_FALSE(game->m_started);
    EXPECT_TRUE(windows.menu->IsVisible());

    PastLaunch();
    game->onClick(true);
    EXPECT_TRUE(game->m_isPressed);
    EXPECT_TRUE(game->Started());
    EXPECT_FALSE(windows.menu->IsVisible());
    // Releasing ends the press but not the run: the started flag outlives it.
    game->onClick(false);
    EXPECT_FALSE(game->m_isPressed);
    EXPECT_TRUE(game->m_started);

    LoseCrowd();
    ASSERT_TRUE(game->IsGamover());
    // The menu is opened by hand so that the next press has something to hide if it were wrongly
    // accepted.
    ui->ShowMainMenu(true);
    game->onClick(true);
    EXPECT_FALSE(game->m_isPressed);
    EXPECT_TRUE(windows.menu->IsVisible());
}

// The trajectory flag is left alone here, unlike in the tests that set it to keep a press from
// finishing the stage.
TEST_F(GameTest, UntouchedTrajectorySettingLetsAReadyPressFinishTheStage) {
    Boot(LevelShape{});
    PastLaunch();  // the stage became ready 0.3 s after its first start
    ASSERT_TRUE(Part(0)->m_isReady);
    game->onClick(true);
    EXPECT_EQ(Level()->m_index, 0) << "the stage is finished by delayed calls";
    // The press alone leaves the index at 0; one stepped frame runs the delayed calls, which raise
    // both the index and the score to 1.
    Frames(1);
    EXPECT_EQ(Level()->m_index, 1);
    EXPECT_EQ(Stats::Instance().scores(), 1);
}

// Stages passed before the loss, and whether the game over window should then offer to continue.
struct LossCase {
    int stagesPassed;
    bool continueOffered;
};

class GameLossTest : public GameTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(GameLossTest, ContinueIsOfferedOnlyAfterTheFirstStage) {
    Stats::Instance().SetGloabalLevel(7);
    ADs::SetDevelopmentBuild(true);  // a rewarded advert is always at hand: the level alone decides
    // Four stages, so that even the case with three passed still has a stage left to lose.
    Boot(LevelShape{4, 2, 2, 1});
    for (int i = 0; i < GetParam().stagesPassed; ++i) Level()->CheckFinish();
    LoseCrowd();
    // A fatal failure inside the helper would return from the helper alone; this wrapper stops the
    // test too.
    ASSERT_NO_FATAL_FAILURE(ExpectGameOver(GetParam().continueOffered, GetParam().stagesPassed));
    EXPECT_TRUE(game->IsGamover());
    EXPECT_EQ(Stats::Instance().bestScores(), GetParam().stagesPassed);
    const auto fails = Events("LEVEL_FAIL");
    ASSERT_EQ(fails.size(), 1u);
    // The reported stage counts from one and is the one being lost: with three passed it is 4, and
    // the global number is 7 + 3 + 1 = 11.
    EXPECT_EQ(Param(fails[0], "stage"), std::to_string(GetParam().stagesPassed + 1));
    EXPECT_EQ(Param(fails[0], "global"), std::to_string(7 + GetParam().stagesPassed + 1));
    const auto finishes = Named(metrics, "level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(Param(finishes[0], "result"), "lose");
}

INSTANTIATE_TEST_SUITE_P(Stages, GameLossTest,
                         ::testing::Values(LossCase{0, false}, LossCase{1, true}, LossCase{3, true}));

// A stage index, the number of stages, and the whole percent expected from them.
struct FactorCase {
    int index;
    int stages;
    int percent;
};

class GameFactorTest : public GameTest, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(GameFactorTest, CompletedFactorIsTruncatedPercentOfStagesPassed) {
    Boot(LevelShape{GetParam().stages, 2, 2, 1});
    // Sets the index directly, as the percentage depends on position and not on how it was
    // reached. Fractions are dropped: 2 of 3 is 66.67 and gives 66, not 67.
    Level()->m_index = GetParam().index;
    EXPECT_EQ(game->GetCompletedFactor(), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Factors, GameFactorTest,
                         ::testing::Values(FactorCase{2, 5, 40}, FactorCase{1, 3, 33}, FactorCase{0, 4, 0},
                                           FactorCase{2, 3, 66}));

TEST_F(GameTest, WinAdvancesTheLevelClearsRestartsAndCountsEveryStage) {
    Stats& stats = Stats::Instance();
    stats.SetLevel(4);
    stats.SetGloabalLevel(10);
    // Starts above zero so that the reset on winning can be seen.
    stats.SetRestarts(2);
    Boot(LevelShape{3, 2, 2, 1});
    Level()->AddCoin();
    for (int i = 0; i < 3; ++i) Level()->CheckFinish();
    ASSERT_TRUE(Level()->m_StartFight());
    Level()->WinFight();
    // 121 frames: two seconds and one frame, so the delayed report has run before the checks.
    Frames(2 * 60 + 1);  // past the first stages the helicopter reports the win 2 s in
    EXPECT_EQ(stats.level(), 5);
    EXPECT_EQ(stats.restarts(), 0);
    // The global count grows by one for each of the three stages, from 10 to 13.
    EXPECT_EQ(stats.gloabalLevel(), 13);
    ExpectWin(5, 21);
    ASSERT_EQ(Events("LEVEL_COMPL").size(), 1u);
    // The event names the level just won, 4, although the stored level has already moved on to 5.
    EXPECT_EQ(Param(Events("LEVEL_COMPL")[0], "level"), "4");
    const auto finishes = Named(metrics, "level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(Param(finishes[0], "result"), "win");
}

TEST_F(GameTest, SkipReportsTheOldLevelThenStartsTheNextOne) {
    Stats& stats = Stats::Instance();
    stats.SetLevel(2);
    stats.SetRestarts(3);
    Boot(Templates(3, LevelShape{4, 2, 2, 1}));
    Level()->CheckFinish();
    // Kept for comparing addresses alone; the skip replaces the level, so it must not be
    // dereferenced afterwards.
    GameObject* oldLevel = game->m_level.get();
    game->onSkip();

    const auto skips = Events("LEVEL_SKIP");
    ASSERT_EQ(skips.size(), 1u);
    EXPECT_EQ(Param(skips[0], "level"), "2");
    // One stage was passed, so the player was on the second when skipping.
    EXPECT_EQ(Param(skips[0], "stage"), "2");
    const auto starts = Events("LEVEL_START");
    // The first start comes from booting and the second from the skip, which already carries the
    // new level number.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(Param(starts[1], "level"), "3");
    // The loop keeps the last position of each event, so the start compared is the one for level
    // 3. The size checks above make sure both events exist, and zero is never left standing for a
    // missing one.
    size_t skipAt = 0, startAt = 0;
    for (size_t i = 0; i < events->records.size(); ++i) {
        if (events->records[i].event == "LEVEL_SKIP") skipAt = i;
        if (events->records[i].event == "LEVEL_START") startAt = i;
    }
    EXPECT_LT(skipAt, startAt);
    EXPECT_EQ(stats.level(), 3);
    EXPECT_EQ(stats.restarts(), 0);
    EXPECT_EQ(stats.gloabalLevel(), 4);
    EXPECT_EQ(stats.scores(), 0);
    EXPECT_NE(game->m_level.get(), oldLevel);
    EXPECT_EQ(game->m_level->name, "Level 2(Clone)");
}

// The argument given to Restart, and the restart count expected when it was 1 before.
struct RestartCase {
    bool isRestart;
    int restarts;
};

class GameRestartTest : public GameTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(GameRestartTest, OnlyACountedRestartRaisesTheRestartCount) {
    Boot(LevelShape{});
    Stats::Instance().SetRestarts(1);
    // Passing a stage first gives the run a score and an index to lose; otherwise the zeros
    // checked below would hold without a restart.
    Level()->CheckFinish();
    LoseCrowd();
    ASSERT_TRUE(game->IsGamover());
    // This reference becomes false once the object is destroyed, so it shows that the old clone is
    // really gone and not just replaced.
    Ref<GameObject> oldLevel(game->m_level.get());

    game->Restart(GetParam().isRestart);
    EXPECT_EQ(Stats::Instance().restarts(), GetParam().restarts);
    EXPECT_EQ(Stats::Instance().scores(), 0);
    EXPECT_FALSE(game->m_gameOver);
    EXPECT_FALSE(game->m_started);
    EXPECT_EQ(Events("LEVEL_START").size(), 2u);
    // The flags, score and start event are settled as soon as Restart returns; the old clone and
    // the new crowd are checked after a frame has run.
    Frames(1);
    EXPECT_FALSE(oldLevel) << "the lost clone is gone";
    EXPECT_EQ(Level()->m_index, 0);
    EXPECT_EQ(Crowd(), 1) << "a fresh first stage spawns its crowd";
}

INSTANTIATE_TEST_SUITE_P(Kinds, GameRestartTest, ::testing::Values(RestartCase{true, 2}, RestartCase{false, 1}));

TEST_F(GameTest, ContinueResumesTheLostStageInAFreshCloneKeepingTheStartedFlag) {
    Boot(LevelShape{4, 6, 2, 1});
    PastLaunch();
    // Set so that the press starts the run without also finishing the first stage, which would
    // shift the index expected later.
    game->m_TrajectoryOnStarted = true;
    game->onClick(true);
    Level()->CheckFinish();
    // Two stages passed, so the loss happens at index 2 and the continued level must resume there.
    Level()->CheckFinish();
    LoseCrowd();
    Ref<GameObject> lost(game->m_level.get());

    game->Continue();
    Frames(2);
    EXPECT_FALSE(lost);
    ASSERT_TRUE(Level());
    EXPECT_EQ(Level()->m_index, 2);
    EXPECT_TRUE(Level()->m_useLastWeapon);
    EXPECT_FALSE(game->m_gameOver);
    // The press was never released, so continuing has to clear it. The started flag stays set,
    // whereas Restart clears it.
    EXPECT_FALSE(game->m_isPressed);
    EXPECT_TRUE(game->m_started);
    EXPECT_EQ(Crowd(), 5) << "the crowd that passed the stage before: one, and two joining at each target";
}

TEST_F(GameTest, AContinuedStageStartsWithTheCameraAtRestAtTheCheckpoint) {
    Boot(LevelShape{4, 6, 2, 1});
    PastLaunch();
    Level()->CheckFinish();
    Frames(30);
    Level()->CheckFinish();
    Frames(30);
    // Copied by value before the camera is moved, so the later comparison is with the original
    // checkpoint.
    const Vector3 checkpoint = camera->m_checkpointPos;
    const Quaternion checkpointRot = camera->m_checkpointRot;
    camera->MoveCamPos(checkpoint + Vector3(0, 0, 138));  // where the lost crowd had led the camera
    LoseCrowd();

    game->Continue();
    // Stops at the first frame that has a crowd, so the camera is checked before it has followed
    // anyone. The limit of five frames keeps a failed start from looping forever.
    for (int i = 0; i < 5 && Crowd() == 0; ++i) Frames(1);
    ASSERT_GT(Crowd(), 0) << "the fresh clone has started its stage";
    EXPECT_EQ(camera->GetCamPos(), checkpoint);
    EXPECT_EQ(camera->GetCamRotation(), checkpointRot);
    EXPECT_TRUE(camera->m_smoothMove) << "gliding stays on for the new crowd's targets";

    const Vector3 start = camera->GetCamPos();
    Frames(1);
    // One frame of gliding towards the new crowd is a short step; half a unit is the most allowed.
    EXPECT_LT(Vector3::Distance(camera->GetCamPos(), start), 0.5f)
        << "the camera follows the new crowd from the checkpoint, not the lost one's target";
    // The target may lie up to 20 ahead of the checkpoint, far less than the 138 to which the
    // camera had been led.
    EXPECT_LT(camera->m_targetPos.z, checkpoint.z + 20.0f);
}

TEST_F(GameTest, AfterAnAdvertSoundAndVibrationFollowTheStoredSettings) {
    Boot(LevelShape{});
    // The live sound and vibration states are set to the opposite of the stored ones, so restoring
    // from the settings gives a different result from restoring what was live before the advert.
    Stats::Instance().SetMuteSFX(true);
    Stats::Instance().SetMuteVibro(false);
    SoundsMan::MuteSFX(false);
    haptics->SetEnabled(false);

    // While the advert is up, sound is muted and vibration is off, whatever is stored.
    ADs::AdShown().Invoke(true);
    EXPECT_TRUE(SoundsMan::m_sfxMute);
    EXPECT_FALSE(haptics->enabled());
    EXPECT_EQ(DebugLines("AD SHOWN: True"), 1);

    ADs::AdHidden().Invoke(false);
    EXPECT_TRUE(SoundsMan::m_sfxMute) << "stored: muted";
    EXPECT_TRUE(haptics->enabled()) << "stored: on, though it was off before the advert";
    EXPECT_EQ(DebugLines("AD HIDDEN: False"), 1);
}

TEST_F(GameTest, RebuildLoadsTheSameLevelWithoutReportingOrResettingFlags) {
    Boot(Templates(2));
    PastLaunch();
    game->m_TrajectoryOnStarted = true;
    game->onClick(true);
    // Taken before the rebuild to show that the level is a new clone, even though its name is the
    // same.
    Ref<GameObject> before(game->m_level.get());
    game->UpdateScene();
    Frames(1);
    EXPECT_FALSE(before);
    EXPECT_EQ(game->m_level->name, "Level 0(Clone)");
    EXPECT_TRUE(game->m_started);
    // The single start event is the one from booting; a rebuild does not count as another start.
    EXPECT_EQ(Events("LEVEL_START").size(), 1u);
    EXPECT_EQ(Crowd(), 1);
}

// Describes a registry whose last entry cannot be played, and the reason the run should end with.
struct CannotStartCase {
    const char* name;
    int templates;  // level templates in the registry (with the shape below)
    bool nullEntry;
    bool plainObject;  // the entry is an object without a LevelController
    int stages;
    const char* reason;
};

class GameCannotStartTest : public GameTest, public ::testing::WithParamInterface<CannotStartCase> {};

// A level that cannot start ends the run with the reason; the game never waits for it.
TEST_P(GameCannotStartTest, ALevelThatCannotStartEndsTheRunWithTheReason) {
    const CannotStartCase& c = GetParam();
    // Members of the shape other than the stage count keep their defaults; zero stages makes a
    // template that has a controller but nothing to play.
    std::vector<GameObject*> levels = Templates(c.templates, LevelShape{.stages = c.stages});
    if (c.nullEntry) levels.push_back(nullptr);
    if (c.plainObject) levels.push_back(Asset("Billboard"));
    // Levels count from one, so the size of the list selects its last entry: one good template
    // plus a null makes 2, which is index 1. An empty list still needs a valid stored level, hence
    // the lower bound of 1.
    const int stored = std::max(1, static_cast<int>(levels.size()));  // the last entry
    Stats::Instance().SetLevel(stored);
    Boot(levels);
    Frames(2);
    EXPECT_TRUE(engine.quitRequested());
    // The level number in the message is the stored, one-based one, while the reason may name a
    // zero-based template index.
    EXPECT_EQ(engine.quitError(), "level " + std::to_string(stored) + " cannot start: " + c.reason);
    EXPECT_FALSE(game->m_level);
}

// In the empty and plain object cases a playable template comes first, so the game must not fall
// back to it when the selected entry is bad.
INSTANTIATE_TEST_SUITE_P(
    Registries, GameCannotStartTest,
    ::testing::Values(CannotStartCase{"NoTemplates", 0, false, false, 3, "the asset registry has no level templates"},
                      CannotStartCase{"EmptyEntry", 1, true, false, 3, "level template 1 is missing"},
                      CannotStartCase{"NotALevel", 1, false, true, 3, "'Billboard' is not a level template with stages"},
                      CannotStartCase{"NoStages", 1, false, false, 0, "'Level 0' is not a level template with stages"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the cases above: half a second of normal play leaves no quit request and no
// error text.
TEST_F(GameTest, APlayableLevelDoesNotEndTheRun) {
    Boot(Templates(2));
    Frames(30);
    EXPECT_FALSE(engine.quitRequested());
    EXPECT_TRUE(engine.quitError().empty());
    EXPECT_TRUE(game->m_level);
}

}  // namespace
