#include <string>

#include "tests/platform/EngineFixture.h"

namespace {

class FixedCounter : public Behaviour {
public:
    static void Reflect(ClassBuilder&) {}
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

struct HitchCase {
    const char* name;
    float timeScale;
    double frameSeconds;
    double expectedDelta;  // scaled, after the cap
    int expectedSteps;     // fixed steps of 0.02 in that frame
};

class FrameClockTest : public EngineTest, public ::testing::WithParamInterface<HitchCase> {};

// One frame of the given real length: the game clock moves by the scaled time, at most
// maximumDeltaTime (1/3 s), and runs that many fixed steps; the unscaled clock moves by all of it.
TEST_P(FrameClockTest, OnlyTheScaledClockIsCappedInALongFrame) {
    const HitchCase& c = GetParam();
    auto* counter = GameObject::Create("Counter")->AddComponent<FixedCounter>();
    Time::SetTimeScale(c.timeScale);
    engine.Step(c.frameSeconds, c.frameSeconds);
    const Clock& clock = engine.clock();
    EXPECT_NEAR(clock.deltaTime, c.expectedDelta, 1e-6);
    EXPECT_NEAR(clock.time, c.expectedDelta, 1e-6);
    EXPECT_NEAR(clock.unscaledDeltaTime, c.frameSeconds, 1e-6);
    EXPECT_NEAR(clock.unscaledTime, c.frameSeconds, 1e-9);
    EXPECT_EQ(counter->steps, c.expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameClockTest,
    ::testing::Values(HitchCase{"Normal", 1.0f, 0.1, 0.1, 5}, HitchCase{"Hitch", 1.0f, 2.0, 1.0 / 3.0, 16},
                      HitchCase{"FastUnderTheCap", 2.0f, 0.1, 0.2, 10}, HitchCase{"FastOverTheCap", 2.0f, 0.25, 1.0 / 3.0, 16},
                      HitchCase{"SlowHitch", 0.5f, 0.5, 0.25, 12}, HitchCase{"Paused", 0.0f, 2.0, 0.0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// After a hitch the unscaled clock still tells real time, so pacing on it loses nothing.
TEST_F(EngineTest, TheUnscaledClockLosesNoTimeOverHitches) {
    for (double frame : {0.5, 1.0 / 60.0, 3.0, 1.0 / 60.0}) engine.Step(frame, 0.0);
    EXPECT_NEAR(engine.clock().unscaledTime, 3.5 + 2.0 / 60.0, 1e-9);
    EXPECT_NEAR(engine.clock().time, 1.0 / 3.0 * 2 + 2.0 / 60.0, 1e-6);
}

}  // namespace
