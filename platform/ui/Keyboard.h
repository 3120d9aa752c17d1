#pragma once
#include <array>
#include <cstdint>

// The keys the game reads (debug starters; the phone build has no keyboard).
enum class KeyCode { Space };

// Keys that went down, as the window hands them over before each frame.
class Keyboard {
public:
    // The key went down since the previous frame.
    static bool GetKeyDown(KeyCode key);
    // The window: `key` went down (repeats are not presses); it counts for the next frame.
    static void KeyDown(KeyCode key);
    static void Reset();

private:
    static inline std::array<int64_t, 1> downFrame_{-1};
};
