#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"

// What the event system knows about the pointer when it calls a handler. Positions are
// screen pixels, origin bottom-left. One pointer is tracked, so this object lives as long
// as the press and handlers may keep reading it during the press.
class PointerEventData {
public:
    int pointerId = 0;
    Vector2 position;       // where the pointer is now
    Vector2 delta;          // moved since the previous pointer event
    Vector2 pressPosition;  // where it went down
    bool dragging = false;  // past the drag threshold since the press
    bool eligibleForClick = false;
    // A pointer-down handler may clear it to get drag events from the first move (a slider).
    bool useDragThreshold = true;

    // The topmost raycast target under the pointer now, and the one under it at the press.
    Ref<GameObject> pointerCurrentRaycast;
    Ref<GameObject> pointerPressRaycast;
    // The object that took the press (pointer down or click handler), the raw object hit at
    // the press, and the object that takes drag events.
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};
