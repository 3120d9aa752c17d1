#pragma once
#include <cstdint>

// The engine's clocks for the current frame. Times are kept in double so long runs do not
// drift; Time hands them out as float like the reference engine.
struct Clock {
    double time = 0;              // scaled game time at the start of this frame
    double unscaledTime = 0;
    double fixedTime = 0;         // game time of the last fixed step
    double realtimeSinceStartup = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // cap of the scaled deltaTime: a long hitch never turns into a burst of steps
    int64_t frameCount = 0;
    int targetFrameRate = -1;     // -1: no cap requested by the game
    bool inFixedStep = false;     // deltaTime reads as fixedDeltaTime inside FixedUpdate
    double accumulator = 0;
};
