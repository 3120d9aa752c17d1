#pragma once
#include <array>

// Haptic pulses in three strengths through the haptics plugin, each strength at most once
// per _interval seconds of game clock so a burst of hits does not turn into a buzz.
class Vibro {
public:
    static void Light();
    static void Medium();
    static void Heavy();
    // Switches the plugin off (no impacts at all) or on.
    static void Mute(bool mute);
    // True, and the slot's time taken, when _interval has passed since the slot's last pulse.
    static bool IntCalc(int i);

    // Back to a fresh process's state (tests start a fresh engine each).
    static void Reset();

    static inline float _interval = 0.05f;
    static inline std::array<float, 9> _time{};  // slots 0, 1, 2: light, medium, heavy
};
