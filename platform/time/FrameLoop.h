#pragma once
#include <cstdint>
#include <functional>

class Engine;

// Drives the engine's frames. Headless: a fixed 1/60 s per frame on a simulated clock, as
// fast as the machine goes (bots, tests, benchmarks). Real time: the wall clock, capped at
// the game's target frame rate (60 at most).
class FrameLoop {
public:
    static constexpr double kHeadlessDelta = 1.0 / 60.0;
    static constexpr int kMaxFrameRate = 60;

    explicit FrameLoop(Engine& engine) : engine_(engine) {}

    // Called before every frame (window events, input). Returning false ends the loop
    // before that frame.
    std::function<bool()> beforeFrame;
    // Called after every frame (presenting, screenshots).
    std::function<void()> afterFrame;

    void StepHeadless(int frames = 1);
    // Runs until the game quits, beforeFrame refuses or maxFrames frames have run (< 0: no
    // limit); returns the number of frames that ran.
    int64_t Run(bool headless, int64_t maxFrames);

private:
    bool RunOne(double delta, double realtime);

    Engine& engine_;
    double simulatedRealtime_ = 0;
};
