#include "platform/time/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/Engine.h"

bool FrameLoop::RunOne(double delta, double realtime) {
    engine_.Step(delta, realtime);
    if (afterFrame) afterFrame();
    return !engine_.quitRequested();
}

void FrameLoop::StepHeadless(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (beforeFrame && !beforeFrame()) return;
        simulatedRealtime_ += kHeadlessDelta;
        if (!RunOne(kHeadlessDelta, simulatedRealtime_)) return;
    }
}

int64_t FrameLoop::Run(bool headless, int64_t maxFrames) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto last = start;
    int64_t frames = 0;
    while (maxFrames < 0 || frames < maxFrames) {
        // A run ends between frames, never inside one, and counts only frames that ran.
        if (beforeFrame && !beforeFrame()) break;
        ++frames;
        if (headless) {
            simulatedRealtime_ += kHeadlessDelta;
            if (!RunOne(kHeadlessDelta, simulatedRealtime_)) break;
            continue;
        }
        auto now = clock::now();
        double delta = std::chrono::duration<double>(now - last).count();
        last = now;
        double realtime = std::chrono::duration<double>(now - start).count();
        if (!RunOne(frames == 1 ? kHeadlessDelta : delta, realtime)) break;

        // The cap: the game's own target when it asks for less, never above 60.
        int target = engine_.clock().targetFrameRate;
        int fps = target > 0 ? std::min(target, kMaxFrameRate) : kMaxFrameRate;
        auto next = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(next);
    }
    return frames;
}
