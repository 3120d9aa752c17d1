#pragma once
#include <cstdint>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

// The game's single seeded random source. A fixed xorshift128 generator with our own
// mapping to ranges, so a seed replays the same way on every compiler and machine.
// Global and not thread-safe: the engine runs gameplay on one thread.
class Random {
public:
    struct State {
        uint32_t s0 = 0;
        uint32_t s1 = 0;
        uint32_t s2 = 0;
        uint32_t s3 = 0;
        friend constexpr bool operator==(const State&, const State&) = default;
    };

    // Until this is called the generator runs as if seeded with 0.
    static void InitState(uint32_t seed);
    // Save and restore, e.g. around a replay or a save game.
    static State GetState();
    // An all-zero state would stick at zero forever, so it is taken as InitState(0).
    static void SetState(const State& state);

    // minInclusive <= result < maxExclusive. Equal bounds return min. Reversed bounds
    // (max < min) give max < result <= min, e.g. Range(5, 2) is one of 3, 4, 5.
    static int Range(int minInclusive, int maxExclusive);
    // Both ends can come out (min and max exactly); reversed bounds work the same way.
    static float Range(float minInclusive, float maxInclusive);
    // In [0, 1], both ends included, in steps of 1 / (2^23 - 1).
    static float value();

    // Uniform over the volume / area / surface.
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    // Uniformly distributed over all orientations.
    static Quaternion rotation();
};
