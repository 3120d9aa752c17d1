/*
 * Checks that TimerCall runs a delayed action once, on real time, and ignores calls it cannot
 * serve.
 */
#include "services/TimerCall.h"
#include "tests/platform/EngineFixture.h"

namespace {

class TimerCallTest : public EngineTest {
protected:
    void AddTimer() { GameObject::Create("Timer")->AddComponent<TimerCall>(); }
};

TEST_F(TimerCallTest, RunsOnceAfterRealTimeEvenWhenTheGameIsStopped) {
    AddTimer();
    Time::SetTimeScale(0);
    int calls = 0;
    double calledAt = -1;
    const double start = Time::realtimeAsDouble();
    TimerCall::RunLater([&] {
        ++calls;
        calledAt = Time::realtimeAsDouble();
    }, 0.5f);
    // At 60 frames a second 0.5 s is 30 frames: 29 are too few and 31 are enough.
    Frames(29);
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(calledAt - start, 0.5, 1.0 / 60 + 1e-9);
    EXPECT_EQ(Time::time(), 0.0f) << "the game clock stood still all along";
    Frames(120);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerCallTest, EachCallRunsAsOftenAsItWasScheduled) {
    AddTimer();
    int calls = 0;
    auto count = [&] { ++calls; };
    TimerCall::RunLater(count, 0.1f);
    TimerCall::RunLater(count, 0.1f);
    TimerCall::RunLater(count, 0);
    // 0.1 s is 6 frames, so 10 cover all three calls, including the one without delay.
    Frames(10);
    EXPECT_EQ(calls, 3);
}

TEST_F(TimerCallTest, NegativeDelayMissingActionOrNoTimerDoNothing) {
    int calls = 0;
    // This call is lost, not kept for later: the timer added next never runs it.
    TimerCall::RunLater([&] { ++calls; }, 0.1f);  // no TimerCall in the scene yet
    AddTimer();
    TimerCall::RunLater([&] { ++calls; }, -0.01f);
    TimerCall::RunLater(nullptr, 0.1f);
    Frames(60);
    EXPECT_EQ(calls, 0);
}

}  // namespace
