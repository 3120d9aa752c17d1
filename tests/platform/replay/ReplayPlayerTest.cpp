#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneHash.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/store/RemoteSettings.h"
#include "platform/time/FrameLoop.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/TempFolder.h"
#include "tests/platform/ui/TouchArea.h"

namespace {

// Walks where the finger drags it, at the remote "speed", with a little random wobble, and
// keeps what it saw in reflected fields: the state fingerprint then tells every difference
// in input, its timing, the screen, the clock or the settings.
class Walker : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    static void Reflect(ClassBuilder& r) {
        r.Field("m_input", &Walker::m_input).Field("m_speed", &Walker::m_speed).Field("m_presses", &Walker::m_presses);
        r.Field("m_screenWidth", &Walker::m_screenWidth).Field("m_seconds", &Walker::m_seconds);
    }
    void OnPointerDown(PointerEventData& e) override {
        ++m_presses;
        start_ = e.position;
    }
    void OnDrag(PointerEventData& e) override { m_input = (e.position - start_) * 0.01f; }
    void OnPointerUp(PointerEventData&) override { m_input = Vector2::zero; }
    void Update() override {
        if (auto* remote = Engine::Current().GetSubsystem<RemoteSettings>()) m_speed = remote->GetFloat("speed", 1.0f);
        m_screenWidth = Screen::width();
        m_seconds = Time::realtimeSinceStartup();
        const float step = m_speed * Time::deltaTime();
        transform()->Translate(Vector3(m_input.x * step + Random::Range(-0.01f, 0.01f), 0.0f, m_input.y * step));
    }

    Vector2 m_input;
    float m_speed = 1.0f;
    int m_presses = 0;
    int m_screenWidth = 0;
    float m_seconds = 0.0f;

private:
    Vector2 start_;
};

// A bot in miniature: from its own Update, as the game's bot does, it presses, drags to a
// random spot and lets go again.
class TinyBot : public Behaviour {
public:
    void Update() override {
        EventSystem& events = Engine::Current().GetSubsystem<UiSystem>()->eventSystem();
        const int64_t frame = Time::frameCount();
        if (frame % 40 == 5) events.PointerDown({270.0f, 480.0f});
        else if (frame % 40 == 30) events.PointerUp(events.pointerData().position);
        else if (frame % 40 > 5 && frame % 40 < 30) events.PointerMove({Random::Range(0.0f, 540.0f), 480.0f});
    }
};

// One run of the little game: the UI with a walker under a full-screen touch area, remote
// settings in a folder of its own, and the bot when asked for.
struct MiniGame {
    explicit MiniGame(uint32_t seed, bool withBot) : loop(engine) {
        Debug::SetConsoleOutput(false);
        Random::InitState(seed);
        RegisterUiTypes();
        ui = engine.AddSubsystem(std::make_unique<UiSystem>());
        remote = engine.AddSubsystem(std::make_unique<RemoteSettings>(folder.path()));
        GameObject* area = uitest::FullScreenTouchArea();
        walker = area->AddComponent<Walker>();
        if (withBot) GameObject::Create("Bot")->AddComponent<TinyBot>();
    }
    ~MiniGame() { Debug::SetConsoleOutput(true); }

    TempFolder folder;
    Engine engine;
    FrameLoop loop;
    UiSystem* ui = nullptr;
    RemoteSettings* remote = nullptr;
    Walker* walker = nullptr;
};

// Records `frames` frames of `run`; `outside` acts before each frame as the window would.
template <class Outside>
Replay Record(MiniGame& run, int frames, Outside outside) {
    Replay replay;
    ReplayRecorder recorder(run.engine, replay);
    run.loop.beforeFrame = [&] {
        outside(run.engine.clock().frameCount + 1);
        return true;
    };
    run.loop.onFrameStart = [&](const FrameTime& t) { recorder.FrameStarting(t); };
    run.loop.StepHeadless(frames);
    recorder.Finish();
    run.loop.beforeFrame = nullptr;
    run.loop.onFrameStart = nullptr;
    return replay;
}

// Plays `replay` into `run` to its end; the player's verdict.
bool Play(MiniGame& run, const Replay& replay, std::string& problem, int64_t& frames) {
    ReplayPlayer player(run.engine, replay);
    run.loop.frameTimes = [&](FrameTime& t) { return player.NextFrameTime(t); };
    run.loop.onFrameStart = [&](const FrameTime& t) { player.FrameStarting(t); };
    run.loop.StepHeadless(static_cast<int>(replay.frames) + 10);
    const bool same = player.Finish();
    problem = player.problem();
    frames = player.framesPlayed();
    run.loop.frameTimes = nullptr;
    run.loop.onFrameStart = nullptr;
    return same;
}

// Through the file and back, as the program does it.
Replay ThroughFile(const Replay& replay) {
    TempFolder folder;
    std::string error;
    EXPECT_TRUE(ReplayFile::Write(folder.File("run.replay"), replay, error)) << error;
    Replay back;
    EXPECT_TRUE(ReplayFile::Read(folder.File("run.replay"), back, error)) << error;
    return back;
}

// A player in a window: drags twice, the window is resized, the frames come at uneven wall
// times, and the remote settings' answer arrives from a worker thread whenever it is ready.
TEST(ReplayPlayerTest, OutsideInputFrameTimesScreenAndRemoteAnswerPlayBackExactly) {
    Replay recorded;
    uint64_t state = 0;
    Vector3 walked;
    {
        MiniGame run(7, false);
        run.folder.Write("answer.json", R"({"speed": 2.5})");
        run.remote->Fetch(run.folder.File("answer.json"));
        double realtime = 0;
        int frame = 0;
        run.loop.frameTimes = [&](FrameTime& t) {
            t.deltaSeconds = 1.0 / 60.0 + 0.003 * (++frame % 7);  // a window's wall clock
            realtime += t.deltaSeconds;
            t.realtimeSeconds = realtime;
            return true;
        };
        EventSystem& events = run.ui->eventSystem();
        recorded = Record(run, 150, [&](int64_t next) {
            if (next == 10 || next == 70) events.PointerDown({100.0f, 300.0f});
            if ((next > 10 && next < 40) || (next > 70 && next < 110))
                events.PointerMove({100.0f + 7.5f * static_cast<float>(next % 30), 300.0f + static_cast<float>(next)});
            if (next == 40 || next == 110) events.PointerUp({90.0f, 310.0f});
            if (next == 50) run.ui->SetScreen(600, 900, 120.0f);
            // The worker's answer may come at any frame, but on a loaded machine 150 headless
            // frames can pass before it is ready: hold the run here until it is.
            if (next == 80) {
                ASSERT_TRUE(run.remote->WaitForFetch(60.0));
            }
        });
        state = SceneStateHash(run.engine.scene());
        walked = run.walker->transform()->position();
        ASSERT_EQ(run.walker->m_presses, 2);
        ASSERT_EQ(run.remote->GetFloat("speed", 1.0f), 2.5f);  // the answer came in during the run
    }
    ASSERT_EQ(recorded.remoteAnswers.size(), 1u);
    EXPECT_FALSE(recorded.fixedClock);
    EXPECT_EQ(recorded.frameTimes.size(), 150u);
    ASSERT_EQ(recorded.screens.size(), 2u);
    EXPECT_EQ(recorded.screens[1].frame, 50);
    for (const Replay::Pointer& p : recorded.pointer) EXPECT_FALSE(p.byGame);

    MiniGame run(7, false);  // no fetch: the recording has the answer
    std::string problem;
    int64_t frames = 0;
    EXPECT_TRUE(Play(run, ThroughFile(recorded), problem, frames)) << problem;
    EXPECT_EQ(frames, 150);
    EXPECT_EQ(SceneStateHash(run.engine.scene()), state);
    EXPECT_EQ(run.walker->transform()->position().x, walked.x);
    EXPECT_EQ(run.walker->transform()->position().z, walked.z);
    EXPECT_EQ(run.ui->screenWidth(), 600);
    EXPECT_EQ(run.ui->screenDpi(), 120.0f);
}

// The game's own pointer calls are made again by the game and checked against the recording.
TEST(ReplayPlayerTest, TheGamesOwnPointerCallsAreCheckedAndTheFirstDifferenceStopsTheReplay) {
    Replay recorded;
    {
        MiniGame run(7, true);
        recorded = Record(run, 150, [](int64_t) {});
    }
    EXPECT_TRUE(recorded.fixedClock);  // the headless clock is made again, not kept
    EXPECT_TRUE(recorded.frameTimes.empty());
    ASSERT_FALSE(recorded.pointer.empty());
    EXPECT_EQ(recorded.pointer.front().frame, 5);
    EXPECT_TRUE(recorded.pointer.front().byGame);
    const Replay replay = ThroughFile(recorded);

    struct Case {
        const char* name;
        uint32_t seed;
        bool withBot;
        const char* problem;  // empty: plays to the end as recorded
        int64_t frames;       // where it stops
    };
    const Case cases[] = {
        {"same program, same seed", 7, true, "", 150},
        // The first random drag goes elsewhere: stopped in that very frame.
        {"another seed", 8, true, "frame 6: the game made a pointer move at (", 6},
        {"no bot", 7, false, "frame 5: the recording has a pointer down at (270, 480) that the game did not make", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiniGame run(c.seed, c.withBot);
        std::string problem;
        int64_t frames = 0;
        const bool same = Play(run, replay, problem, frames);
        EXPECT_EQ(same, std::string(c.problem).empty());
        EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem) << problem;
        EXPECT_EQ(frames, c.frames);
        if (same) {
            EXPECT_EQ(SceneStateHash(run.engine.scene()), recorded.state);
        }
    }
}

TEST(ReplayPlayerTest, AnEndInAnotherStateIsNamedWithBothFingerprints) {
    Replay recorded;
    {
        MiniGame run(7, true);
        recorded = Record(run, 60, [](int64_t) {});
    }
    recorded.state ^= 1;
    MiniGame run(7, true);
    std::string problem;
    int64_t frames = 0;
    EXPECT_FALSE(Play(run, recorded, problem, frames));
    EXPECT_EQ(problem, "after frame 60 the state fingerprint is " + ReplayFile::Hex(recorded.state ^ 1) +
                           "; the recorded run ended with " + ReplayFile::Hex(recorded.state));
}

}  // namespace
