#include "platform/time/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/Engine.h"

bool FrameLoop::RunOne(const FrameTime& time) {
    if (onFrameStart) onFrameStart(time);
    engine_.Step(time.deltaSeconds, time.realtimeSeconds);
    if (afterFrame) afterFrame();
    return !engine_.quitRequested();
}

FrameTime FrameLoop::NextHeadless() {
    simulatedRealtime_ += kHeadlessDelta;
    return {kHeadlessDelta, simulatedRealtime_};
}

void FrameLoop::StepHeadless(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (beforeFrame && !beforeFrame()) return;
        FrameTime time = frameTimes ? FrameTime{} : NextHeadless();
        if (frameTimes && !frameTimes(time)) return;
        if (!RunOne(time)) return;
    }
}

int64_t FrameLoop::Run(bool headless, int64_t maxFrames) {
    using clock = std::chrono::steady_clock;
    const auto seconds = [](double s) { return std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(s)); };
    const auto start = clock::now();
    auto last = start;
    int64_t frames = 0;
    while (maxFrames < 0 || frames < maxFrames) {
        // A run ends between frames, never inside one, and counts only frames that ran.
        if (beforeFrame && !beforeFrame()) break;
        auto now = clock::now();
        FrameTime time;
        if (frameTimes) {
            if (!frameTimes(time)) break;
            if (!headless && frames > 0) {
                // Behind the recorded pace (a slow frame) the next ones come at once and catch up.
                now = last + seconds(time.deltaSeconds);
                std::this_thread::sleep_until(now);
            }
        } else if (headless) {
            time = NextHeadless();
        } else {
            time.deltaSeconds = frames == 0 ? kHeadlessDelta : std::chrono::duration<double>(now - last).count();
            time.realtimeSeconds = std::chrono::duration<double>(now - start).count();
        }
        last = now;
        ++frames;
        if (!RunOne(time)) break;
        if (headless || frameTimes) continue;

        // The cap: the game's own target when it asks for less, never above 60.
        int target = engine_.clock().targetFrameRate;
        int fps = target > 0 ? std::min(target, kMaxFrameRate) : kMaxFrameRate;
        std::this_thread::sleep_until(now + seconds(1.0 / fps));
    }
    return frames;
}
