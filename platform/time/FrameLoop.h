#pragma once
#include <cstdint>
#include <functional>

class Engine;

// The time one frame is stepped by.
struct FrameTime {
    double deltaSeconds = 0;     // unscaled time since the frame before
    double realtimeSeconds = 0;  // the real (or simulated) clock at this frame
};

// Drives the engine's frames. Headless: a fixed 1/60 s per frame on a simulated clock, as
// fast as the machine goes (bots, tests, benchmarks). Real time: the wall clock, capped at
// the game's target frame rate (60 at most). A replay hands in each frame's time itself.
class FrameLoop {
public:
    static constexpr double kHeadlessDelta = 1.0 / 60.0;
    static constexpr int kMaxFrameRate = 60;

    explicit FrameLoop(Engine& engine) : engine_(engine) {}

    // Called before every frame (window events, input). Returning false ends the loop
    // before that frame.
    std::function<bool()> beforeFrame;
    // Hears each frame's time just before the frame is stepped (a run's recording).
    std::function<void(const FrameTime&)> onFrameStart;
    // When set, each frame's time comes from here instead of the clock (a replay); false
    // ends the loop before that frame. In real time the loop still waits out each delta, so
    // the frames come at the pace they were recorded at.
    std::function<bool(FrameTime&)> frameTimes;
    // Called after every frame (presenting, screenshots).
    std::function<void()> afterFrame;

    void StepHeadless(int frames = 1);
    // Runs until the game quits, beforeFrame or frameTimes refuses, or maxFrames frames have
    // run (< 0: no limit); returns the number of frames that ran.
    int64_t Run(bool headless, int64_t maxFrames);

private:
    bool RunOne(const FrameTime& time);
    FrameTime NextHeadless();

    Engine& engine_;
    double simulatedRealtime_ = 0;
};
