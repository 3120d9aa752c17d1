/*
 * Reduces mouse and touch input to one stream of pointer events in drawable pixels. `source_`
 * records who holds the pointer: a press claims it only when nobody does, and moves and releases
 * count only from the holder. Each position passes through one of two conversions, which use the
 * sizes last given to SetSizes.
 */
#include "platform/render/PointerTracker.h"

#include <algorithm>

// Sizes of zero or less become 1, which keeps the divisions in FromPoints defined.
void PointerTracker::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
}

// With a 540 x 960 window on 1080 x 1920 pixels, the point (100, 200) doubles to (200, 400) and
// flips to (200, 1520).
Vector2 PointerTracker::FromPoints(float x, float y) const {
    const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    return {x * sx, static_cast<float>(pixelHeight_) - y * sy};
}

Vector2 PointerTracker::FromUnit(float x, float y) const {
    return {x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_)};
}

// `last_` is stored before the callback runs, so a handler that asks position() gets the new
// place.
void PointerTracker::Send(PointerEvent::Kind kind, const Vector2& at) {
    if (kind == PointerEvent::Kind::Drag && at == last_) return;  // a move that did not move
    last_ = at;
    if (onPointer) onPointer({kind, at});
}

void PointerTracker::MouseDown(float x, float y) {
    if (source_ != Source::None) return;
    source_ = Source::Mouse;
    Send(PointerEvent::Kind::Down, FromPoints(x, y));
}

void PointerTracker::MouseMove(float x, float y) {
    if (source_ == Source::Mouse) Send(PointerEvent::Kind::Drag, FromPoints(x, y));
}

void PointerTracker::MouseUp(float x, float y) {
    if (source_ != Source::Mouse) return;
    // Released before sending, so pressed() is already false inside the Up handler.
    source_ = Source::None;
    Send(PointerEvent::Kind::Up, FromPoints(x, y));
}

void PointerTracker::FingerDown(int64_t finger, float x, float y) {
    if (source_ != Source::None) return;
    source_ = Source::Finger;
    finger_ = finger;
    Send(PointerEvent::Kind::Down, FromUnit(x, y));
}

void PointerTracker::FingerMove(int64_t finger, float x, float y) {
    if (source_ == Source::Finger && finger == finger_) Send(PointerEvent::Kind::Drag, FromUnit(x, y));
}

void PointerTracker::FingerUp(int64_t finger, float x, float y) {
    if (source_ != Source::Finger || finger != finger_) return;
    source_ = Source::None;
    Send(PointerEvent::Kind::Up, FromUnit(x, y));
}

void PointerTracker::Cancel() {
    if (source_ == Source::None) return;
    // The holder's own release, should it still arrive, then finds no source and is ignored, so
    // there is no second Up.
    source_ = Source::None;
    if (onPointer) onPointer({PointerEvent::Kind::Up, last_});
}
