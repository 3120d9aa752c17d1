#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/time/FrameLoop.h"

namespace {

// A replay hands the loop each frame's time; the engine's clocks take exactly those, the
// loop ends when the times do, and what listens before each frame hears them.
TEST(FrameLoopTest, FramesTakeTheirTimesFromTheGivenSourceUntilItEnds) {
    Engine engine;
    FrameLoop loop(engine);
    const std::vector<FrameTime> times = {{0.016, 0.016}, {0.05, 0.07}, {0.5, 0.57}};
    size_t next = 0;
    loop.frameTimes = [&](FrameTime& t) {
        if (next == times.size()) return false;
        t = times[next++];
        return true;
    };
    std::vector<double> heard, clocks;
    loop.onFrameStart = [&](const FrameTime& t) {
        heard.push_back(t.deltaSeconds);
        clocks.push_back(engine.clock().realtimeSinceStartup);  // before the frame: still the last one's
    };
    EXPECT_EQ(loop.Run(true, -1), 3);
    EXPECT_EQ(heard, (std::vector<double>{0.016, 0.05, 0.5}));
    EXPECT_EQ(clocks, (std::vector<double>{0.0, 0.016, 0.07}));
    EXPECT_EQ(engine.clock().frameCount, 3);
    EXPECT_EQ(engine.clock().realtimeSinceStartup, 0.57);
    EXPECT_DOUBLE_EQ(engine.clock().time, 0.016 + 0.05 + engine.clock().maximumDeltaTime);  // the game caps a long frame

    loop.frameTimes = nullptr;
    loop.StepHeadless(2);  // back on the fixed clock
    EXPECT_FLOAT_EQ(engine.clock().unscaledDeltaTime, static_cast<float>(FrameLoop::kHeadlessDelta));
}

}  // namespace
