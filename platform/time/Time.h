#pragma once
#include <cstdint>

// The game's clocks, read from the running engine (the reference engine's Time).
class Time {
public:
    static float time();               // scaled game seconds; the fixed step's time inside FixedUpdate
    static float unscaledTime();
    static float deltaTime();          // scaled; fixedDeltaTime inside FixedUpdate
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // clamped to [0, 100]
    static float realtimeSinceStartup();
    static int frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static float maximumDeltaTime();  // the most deltaTime (scaled) a frame gets; unscaled time is never capped

    // Double-precision game and real clocks for the schedulers.
    static double timeAsDouble();
    static double realtimeAsDouble();
};
