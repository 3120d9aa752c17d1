/*
 * Runs the whole game as a development build and works the developer menu by taps. One test fills
 * the saved progress, the static level state and the scene with values, clears the save and checks
 * that none of them outlives the reload. The other jumps between levels and counts the level
 * starts that were reported.
 */
#include "tests/ui/WholeGameFixture.h"
#include "ui/DevMenu.h"
#include "ui/WndMainMenu.h"

namespace {

// The developer menu of a development build, headless, on the shipped game.
class SceneReloadTest : public WholeGameTest {
protected:
    void SetUp() override {
        // The flag is static: it has to be set before the game starts, and TearDown resets it so
        // that later tests do not inherit it.
        Debug::SetDebugBuild(true);
        ASSERT_NO_FATAL_FAILURE(StartGame(false));
    }
    void TearDown() override { Debug::SetDebugBuild(false); }
    static GameObject* Dev(const char* path) { return GameObject::Find(std::string("UI/Dev Tools/") + path); }
};

TEST_F(SceneReloadTest, ClearingTheSaveStartsTheGameAgainFromNothing) {
    Stats& stats = Stats::Instance();
    stats.SetCoins(75);
    stats.SetLevel(3);
    stats.SetParam("rateus_next", 9);
    LevelController::m_lerpTimeSaved = 12.5f;  // what a continue would resume from
    LevelController::m_weaponType = Skin::WeaponType::rifle;
    // After the reload this pointer serves only for comparing addresses; it must not be followed,
    // as the old screens belong to the old scene.
    UIProc* before = Screens();
    const Ref<GameObject> oldLevel = GameController()->m_level;
    ASSERT_TRUE(before->m_devMenu->activeSelf()) << "a development build has the developer tools";

    Tap(Dev("Dev Button"));
    Tap(Dev("Dev Menu/Clear Save"));
    // Starting the game was the first load, so a count of 2 means the scene was loaded again.
    ASSERT_TRUE(RunUntil([this] { return scenes->loadCount() == 2; }, 5)) << "the scene was not loaded again";
    Frames(3);

    EXPECT_EQ(stats.coins(), 0);
    EXPECT_EQ(stats.level(), 1);
    EXPECT_FALSE(stats.HasParam("rateus_next"));
    EXPECT_FALSE(oldLevel) << "the old scene's level is gone";
    EXPECT_EQ(LevelController::m_lerpTimeSaved, 0.0f) << "no continue point survives the old scene";
    EXPECT_EQ(LevelController::m_weaponType, Skin::WeaponType::hand);
    ASSERT_NE(Screens(), nullptr);
    EXPECT_NE(Screens(), before);
    EXPECT_TRUE(Screens()->m_mainMenu->IsVisible());
    EXPECT_NE(Screens()->debugText().find("FIRST launch: True"), std::string::npos) << "the cleared store is a first launch";
    // An empty crowd would let the loop below pass without checking anything.
    ASSERT_FALSE(LevelController::m_followers.empty());
    for (const Ref<Follower>& member : LevelController::m_followers)
        EXPECT_TRUE(member) << "the crowd is the new level's, none left from the old scene";
    // One start of level 1 comes from the first launch and one from the reload.
    EXPECT_EQ(Sent("analytics-events.jsonl", {"LEVEL_START|\"level\":\"1\""}).size(), 2u);
}

TEST_F(SceneReloadTest, NextAndPreviousLevelJumpWithoutCountingARestart) {
    Tap(Dev("Dev Button"));
    Tap(Dev("Dev Menu/Next Level"));
    Frames(5);
    EXPECT_EQ(Stats::Instance().level(), 2);
    Tap(Dev("Dev Menu/Prev Level"));
    Frames(5);
    Tap(Dev("Dev Menu/Prev Level"));
    Frames(5);
    // From level 2 the first tap goes back to 1, and the second stays there.
    EXPECT_EQ(Stats::Instance().level(), 1) << "level 1 is the first";
    EXPECT_EQ(Stats::Instance().restarts(), 0);
    // The launch, the step forward and both steps back each report a start, even the last one,
    // which stayed on level 1.
    EXPECT_EQ(Sent("analytics-events.jsonl", {"LEVEL_START"}).size(), 4u);
    EXPECT_TRUE(Screens()->m_mainMenu->IsVisible());
}

}  // namespace
