#pragma once
#include "platform/core/Vector2.h"

// One call into the event system from outside it: what a run's recording keeps of the pointer.
struct PointerInput {
    enum class Kind { Down, Move, Up, Cancel };
    Kind kind = Kind::Down;
    Vector2 position;  // pixels, origin bottom-left; zero for Cancel
    int pointerId = 0;

    // Exactly the same call (Vector2's own == forgives a little; a replay must not).
    friend bool operator==(const PointerInput& a, const PointerInput& b) {
        return a.kind == b.kind && a.position.x == b.position.x && a.position.y == b.position.y &&
               a.pointerId == b.pointerId;
    }
};
