#pragma once
#include "effects/Effect.h"
#include "platform/core/Vector3.h"

// Moves the target's physics body (so it pushes what it meets) to a world point. A target
// without a body is left alone.
class FxMoveRigidTo : public Effect {
public:
    FxMoveRigidTo(const Vector3& pos, float fxTime, bool _next);
    void Update() override;

    Vector3 endPos() const { return toPos; }
    Vector3 startPos() const { return fromPos; }

private:
    bool first = true;
    Vector3 toPos;
    Vector3 fromPos;
};
