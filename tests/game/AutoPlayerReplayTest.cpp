/*
 * Records a whole level played by the bot, sends the recording through a file and replays it in a
 * second game, which must reach the same scene hash and the same reports. Both games are built
 * with the same seed, and their hooks are set before Begin so that the frame that loads the level
 * is covered too.
 */
#include <vector>

#include "game/AutoPlayer.h"
#include "game/StickClick.h"
#include "platform/core/Random.h"
#include "platform/core/SceneHash.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/ui/UiSystem.h"
#include "tests/level/FlowFixture.h"
#include "tests/platform/ui/TouchArea.h"

namespace {

// One whole game as the flow tests build it (a three-stage level, the touch stick wired to
// Game.onClick, the bot), made twice in one test: once recorded, once replayed.
class BotGame : public FlowTest {
public:
    explicit BotGame(uint32_t seed) {
        // Seeded before this body creates anything, so both games draw the same random numbers
        // from the start.
        Random::InitState(seed);
        engine.AddSubsystem(std::make_unique<UiSystem>());
        GameObject* area = uitest::FullScreenTouchArea("Stick Area");
        area->AddComponent<JoysctikHandler>();
        area->AddComponent<StickClick>();
        bot = GameObject::Create("Bot")->AddComponent<AutoPlayer>();
        bot->m_levelsToPlay = 1;
        bot->m_onLevelDone = [this](const LevelReport& r) { reports.push_back(r.ToJson()); };
    }
    // The test framework leaves TestBody pure virtual; this empty one lets the test create the
    // fixture as a plain object.
    void TestBody() override {}

    // The first frame loads the level; the stick starts play without finishing a stage.
    void Begin() {
        LevelShape shape;
        shape.stages = 3;
        Boot({LevelTemplate("Level", shape)});
        game->m_TrajectoryOnStarted = true;
    }

    AutoPlayer* bot = nullptr;
    std::vector<std::string> reports;
    using FlowTest::engine;
    using FlowTest::loop;
};

TEST(AutoPlayerReplayTest, ALevelPlayedByTheBotReplaysToTheSameStateFingerprint) {
    Replay recorded;
    std::vector<std::string> reports;
    {
        BotGame game(11);
        ReplayRecorder recorder(game.engine, recorded);
        game.loop.onFrameStart = [&](const FrameTime& t) { recorder.FrameStarting(t); };
        game.Begin();
        // One frame at a time, so the recording stops as soon as the bot is done; the limit of
        // 7200 frames ends a run in which it gets nowhere.
        for (int frame = 0; frame < 120 * 60 && !game.bot->Finished(); ++frame) game.loop.StepHeadless(1);
        ASSERT_TRUE(game.bot->Finished()) << "the bot did not get through the level";
        recorder.Finish();
        // The hook holds a reference to the recorder, which is destroyed before the game.
        game.loop.onFrameStart = nullptr;
        reports = game.reports;
    }
    EXPECT_TRUE(recorded.fixedClock);
    EXPECT_GT(recorded.pointer.size(), 60u);  // it steered the whole way

    TempFolder folder;
    std::string error;
    ASSERT_TRUE(ReplayFile::Write(folder.File("bot.replay"), recorded, error)) << error;
    Replay replay;
    ASSERT_TRUE(ReplayFile::Read(folder.File("bot.replay"), replay, error)) << error;

    BotGame game(11);
    ReplayPlayer player(game.engine, replay);
    game.loop.frameTimes = [&](FrameTime& t) { return player.NextFrameTime(t); };
    game.loop.onFrameStart = [&](const FrameTime& t) { player.FrameStarting(t); };
    game.Begin();
    // Exactly the recorded number of frames, since one more could change the state that is
    // compared.
    game.loop.StepHeadless(static_cast<int>(replay.frames));
    EXPECT_TRUE(player.Finish()) << player.problem();
    EXPECT_EQ(player.framesPlayed(), recorded.frames);
    EXPECT_EQ(SceneStateHash(game.engine.scene()), recorded.state);
    EXPECT_EQ(game.reports, reports);
    game.loop.frameTimes = nullptr;
    game.loop.onFrameStart = nullptr;
}

}  // namespace
