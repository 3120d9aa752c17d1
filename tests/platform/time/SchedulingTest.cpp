/*
 * Pins down the exact frame in which delayed calls and coroutine waits run, and what stops them. A
 * test component writes the current frame number into lists from its named methods and coroutines;
 * the tests schedule these, run headless frames and compare the lists. Frames last 1/60 s, so a
 * delay of 0.5 s at normal speed is 30 frames. The engine's counts of pending calls and running
 * routines, and the error count, show that nothing is left behind or refused in silence.
 */
#include <string>
#include <vector>

#include "tests/platform/EngineFixture.h"

namespace {

// Records the frame of every named call and every step of its wait routines.
class Timed : public Behaviour {
public:
    // Invoke and its relatives take methods by name, and these are the names the tests use.
    static void Reflect(ClassBuilder& r) {
        r.Method("Ping", &Timed::Ping);
        r.Method("Tick", &Timed::Tick);
        r.Method("Reschedule", &Timed::Reschedule);
    }
    void Ping() { pings.push_back(Time::frameCount()); }
    void Tick() { ticks.push_back(Time::frameCount()); }
    void Reschedule() {
        pings.push_back(Time::frameCount());
        Invoke("Ping", 0.0f);  // scheduled from inside a call: runs from the next frame on
    }

    Coroutine WaitGame(float seconds) {
        steps.push_back(Time::frameCount());
        co_await WaitForSeconds(seconds);
        steps.push_back(Time::frameCount());
    }
    // Unlike WaitGame, it records nothing before the wait, so its one entry is the frame in which
    // it resumed.
    Coroutine WaitReal(float seconds) {
        co_await WaitForSecondsRealtime(seconds);
        steps.push_back(Time::frameCount());
    }
    Coroutine Frames3() {
        for (int i = 0; i < 3; ++i) {
            steps.push_back(Time::frameCount());
            co_await NextFrame();
        }
    }
    Coroutine Inner() {
        co_await WaitForSeconds(0.5f);
        // The added 100 tells this routine's entries from those of Outer, which go into the same
        // list.
        steps.push_back(100 + Time::frameCount());
    }
    Coroutine Outer() {
        co_await Inner();
        steps.push_back(Time::frameCount());
        co_await Inner();
        steps.push_back(Time::frameCount());
    }
    Coroutine Forever() {
        for (;;) {
            // Counted before the wait, so the start itself gives 1 and each later frame one more.
            ++loops;
            co_await NextFrame();
        }
    }
    // Its first step switches its own object off while StartCoroutine is still running; a loop
    // count above 1 would mean that it went on regardless.
    Coroutine SwitchOffThenCount() {
        gameObject()->SetActive(false);
        for (;;) {
            ++loops;
            co_await NextFrame();
        }
    }

    std::vector<int> pings, ticks, steps;
    int loops = 0;
};

class SchedulingTest : public EngineTest {
protected:
    Timed* Make() { return GameObject::Create("T")->AddComponent<Timed>(); }
};

// Frame k runs at game time k/60 × scale; a call due at t fires in the first frame whose
// game time reaches t.
TEST_F(SchedulingTest, InvokeFallsDueOnTheScaledGameClock) {
    struct Case {
        float scale;
        float delay;
        int expectedFrame;
    };
    // With scale 0.5, one game second takes 120 frames; with scale 2, half a second takes 15. A
    // delay of 0 is not run inside Invoke but in frame 1.
    for (Case c : {Case{1.0f, 1.0f, 60}, Case{0.5f, 1.0f, 120}, Case{1.0f, 0.0f, 1}, Case{2.0f, 0.5f, 15}}) {
        // A new engine for each case starts the frame count and the game clock from zero.
        Engine fresh;
        FrameLoop freshLoop(fresh);
        Time::SetTimeScale(c.scale);
        Timed* t = GameObject::Create("T")->AddComponent<Timed>();
        t->Invoke("Ping", c.delay);
        freshLoop.StepHeadless(200);
        EXPECT_EQ(t->pings, std::vector<int>{c.expectedFrame}) << "scale " << c.scale << " delay " << c.delay;
    }
}

TEST_F(SchedulingTest, TimeScaleZeroFreezesInvokeUntilResumed) {
    Timed* t = Make();
    Time::SetTimeScale(0.0f);
    t->Invoke("Ping", 0.1f);
    Frames(100);
    EXPECT_TRUE(t->pings.empty());
    EXPECT_TRUE(t->IsInvoking("Ping"));
    Time::SetTimeScale(1.0f);
    // The 100 frozen frames added no game time, so the whole 0.1 s is still to run: 6 frames,
    // ending at 106.
    Frames(6);
    EXPECT_EQ(t->pings, std::vector<int>{106});
    EXPECT_FALSE(t->IsInvoking("Ping"));
}

TEST_F(SchedulingTest, RepeatingCancelAndUnknownNames) {
    Timed* t = Make();
    // First due after 0.5 s and then every 0.25 s: frames 30, 45 and 60.
    t->InvokeRepeating("Tick", 0.5f, 0.25f);
    Frames(60);
    EXPECT_EQ(t->ticks, (std::vector<int>{30, 45, 60}));
    t->CancelInvoke("Tick");
    Frames(60);
    EXPECT_EQ(t->ticks.size(), 3u);

    // Errors are compared with the count before the call, so earlier ones do not matter.
    int errors = Debug::errorCount();
    t->Invoke("NoSuchMethod", 0.1f);
    EXPECT_EQ(Debug::errorCount(), errors + 1);
    // Without a name it asks about all calls of the component: Tick was cancelled and the unknown
    // name was not queued.
    EXPECT_FALSE(t->IsInvoking());
}

TEST_F(SchedulingTest, InvokeSurvivesDeactivationAndDiesWithTheObject) {
    Timed* t = Make();
    t->Invoke("Ping", 0.1f);
    t->gameObject()->SetActive(false);
    Frames(10);
    EXPECT_EQ(t->pings, std::vector<int>{6});

    Timed* doomed = Make();
    doomed->Invoke("Ping", 0.5f);
    Object::Destroy(doomed->gameObject());
    // The object is destroyed well before its call falls due at 0.5 s.
    Frames(1);
    Frames(60);  // nothing to call any more, and nothing crashes
    EXPECT_EQ(engine.invokes().pendingCount(), 0u);
}

TEST_F(SchedulingTest, CallsScheduledFromACallWaitForTheNextFrame) {
    Timed* t = Make();
    t->Invoke("Reschedule", 0.0f);
    Frames(3);
    // Reschedule writes 1. The Ping it schedules is due at once but waits for frame 2; run in the
    // same frame, it would give 1 twice.
    EXPECT_EQ(t->pings, (std::vector<int>{1, 2}));
}

TEST_F(SchedulingTest, CoroutineFirstStepRunsAtOnceAndWaitsFollowTheClock) {
    struct Case {
        float scale;
        float seconds;
        int resumeFrame;
    };
    for (Case c : {Case{1.0f, 1.0f, 61}, Case{0.5f, 1.0f, 121}, Case{1.0f, 0.0f, 2}}) {
        Engine fresh;
        FrameLoop freshLoop(fresh);
        // Starting in frame 1 instead of 0 shows that a wait counts from the moment it begins: 1 +
        // 60 = 61, or 1 + 120 = 121 at half speed.
        freshLoop.StepHeadless(1);
        Time::SetTimeScale(c.scale);
        Timed* t = GameObject::Create("T")->AddComponent<Timed>();
        t->StartCoroutine(t->WaitGame(c.seconds));
        EXPECT_EQ(t->steps, std::vector<int>{1});  // the first step ran inside StartCoroutine
        freshLoop.StepHeadless(200);
        EXPECT_EQ(t->steps, (std::vector<int>{1, c.resumeFrame})) << "scale " << c.scale;
    }
}

TEST_F(SchedulingTest, RealtimeWaitRunsWhileTheGameClockIsStopped) {
    Timed* t = Make();
    Time::SetTimeScale(0.0f);
    t->StartCoroutine(t->WaitReal(0.5f));
    t->StartCoroutine(t->WaitGame(0.5f));
    Frames(40);
    // The 0 is WaitGame's first step. WaitReal resumes at frame 30, half a real second on, though
    // game time has not moved.
    EXPECT_EQ(t->steps, (std::vector<int>{0, 30}));  // the game-clock routine is still waiting
}

TEST_F(SchedulingTest, NextFrameNestingAndStopping) {
    Timed* t = Make();
    t->StartCoroutine(t->Frames3());
    Frames(4);
    // The third wait ends in frame 3, where the loop finishes and records nothing.
    EXPECT_EQ(t->steps, (std::vector<int>{0, 1, 2}));

    t->steps.clear();
    t->StartCoroutine(t->Outer());
    Frames(70);
    // Outer starts in frame 4, so the first Inner resumes at 4 + 30 = 34. Outer goes on in that
    // same frame and starts the second Inner, which ends at 64; a frame lost in returning from
    // Inner would shift these numbers.
    EXPECT_EQ(t->steps, (std::vector<int>{100 + 34, 34, 100 + 64, 64}));

    CoroutineHandle h = t->StartCoroutine(t->Forever());
    Frames(5);
    t->StopCoroutine(h);
    Frames(5);
    // One step at the start and five frames make 6; the five frames after the stop add nothing.
    EXPECT_EQ(t->loops, 6);
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);
}

TEST_F(SchedulingTest, CoroutinesStopOnDeactivationButNotOnDisable) {
    Timed* t = Make();
    t->StartCoroutine(t->Forever());
    t->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(t->loops, 4);
    // Off and on again with no frame between: the routine must end at the switch-off itself, and
    // switching on does not bring it back.
    t->gameObject()->SetActive(false);
    t->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_EQ(t->loops, 4);

    Timed* doomed = Make();
    doomed->StartCoroutine(doomed->Forever());
    Object::Destroy(doomed->gameObject());
    Frames(2);
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);
}

// The reference engine refuses a routine on an inactive object with an error, before any of
// it runs; a disabled behaviour on an active object may still start one.
TEST_F(SchedulingTest, AnInactiveOrDestroyedObjectStartsNoRoutineAtAll) {
    struct Case {
        const char* name;
        void (*prepare)(Timed*);
        bool starts;
    };
    const Case cases[] = {
        {"inactive", [](Timed* t) { t->gameObject()->SetActive(false); }, false},
        {"inactive parent",
         [](Timed* t) {
             GameObject* parent = GameObject::Create("Parent");
             t->transform()->SetParent(parent->transform());
             parent->SetActive(false);
         },
         false},
        {"destroyed this frame", [](Timed* t) { Object::Destroy(t->gameObject()); }, false},
        {"disabled behaviour", [](Timed* t) { t->SetEnabled(false); }, true},
    };
    for (const Case& c : cases) {
        Engine fresh;
        FrameLoop freshLoop(fresh);
        Timed* t = GameObject::Create("T")->AddComponent<Timed>();
        // Tells further down whether the component still exists, since in the destroyed case the
        // raw pointer must not be used once frames have run.
        const Ref<Timed> ref(t);
        c.prepare(t);
        const int errors = Debug::errorCount();
        const CoroutineHandle h = t->StartCoroutine(t->Frames3());
        EXPECT_EQ(static_cast<bool>(h), c.starts) << c.name;
        EXPECT_EQ(Debug::errorCount(), errors + (c.starts ? 0 : 1)) << c.name;
        // The routine that may start has already made its first step here; the refused ones have
        // made none.
        EXPECT_EQ(t->steps.size(), c.starts ? 1u : 0u) << c.name;
        // Switching the object on again shows that a refused routine was dropped and not put off
        // until the object is active.
        if (!c.starts) t->gameObject()->SetActive(true);
        freshLoop.StepHeadless(5);
        if (ref) {
            EXPECT_EQ(ref->steps.size(), c.starts ? 3u : 0u) << c.name;
        }
    }
}

TEST_F(SchedulingTest, ARoutineRunsNothingUntilStartedAndStopsWhenItsFirstStepSwitchesItsObjectOff) {
    Timed* t = Make();
    // Calling the coroutine only creates it; the body waits for StartCoroutine, so its first entry
    // is frame 2 and not 0.
    Coroutine later = t->Frames3();
    Frames(2);
    EXPECT_TRUE(t->steps.empty());
    t->StartCoroutine(std::move(later));
    EXPECT_EQ(t->steps, std::vector<int>{2});

    const int errors = Debug::errorCount();
    const CoroutineHandle h = t->StartCoroutine(t->SwitchOffThenCount());
    // The handle is empty because the routine was stopped before StartCoroutine returned. Unlike a
    // start on an inactive object, this counts as no error.
    EXPECT_FALSE(h);
    EXPECT_EQ(t->loops, 1);
    t->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_EQ(t->loops, 1);
    EXPECT_EQ(Debug::errorCount(), errors);
}

}  // namespace
