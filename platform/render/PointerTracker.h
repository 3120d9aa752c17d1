#pragma once
#include <cstdint>
#include <functional>

#include "platform/core/Vector2.h"

// One pointer event for the UI: screen pixels from the bottom-left, y up.
struct PointerEvent {
    enum class Kind { Down, Drag, Up };
    Kind kind = Kind::Down;
    Vector2 position;
};

// Turns mouse and touch input into one pointer's down, drag and up. While the mouse button
// or a finger is down every other finger (and the mouse) is ignored, as the game tracks one
// touch. Window coordinates come top-left first in window points; on a high-DPI screen
// pixels are more than points, so positions are scaled to the drawable's pixels.
class PointerTracker {
public:
    std::function<void(const PointerEvent&)> onPointer;

    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    void MouseDown(float x, float y);  // left button, window points
    void MouseMove(float x, float y);
    void MouseUp(float x, float y);
    void FingerDown(int64_t finger, float x, float y);  // 0..1 of the window
    void FingerMove(int64_t finger, float x, float y);
    void FingerUp(int64_t finger, float x, float y);
    // The window lost the input: a held pointer comes up where it last was.
    void Cancel();

    bool pressed() const { return source_ != Source::None; }
    Vector2 position() const { return last_; }

private:
    enum class Source { None, Mouse, Finger };
    Vector2 FromPoints(float x, float y) const;
    Vector2 FromUnit(float x, float y) const;
    void Send(PointerEvent::Kind kind, const Vector2& at);

    Source source_ = Source::None;
    int64_t finger_ = 0;
    Vector2 last_;
    int windowWidth_ = 1, windowHeight_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
};
