#pragma once
#include "effects/Effect.h"
#include "platform/core/Vector3.h"

// Moves the target by an offset from its local position at the start.
class FxMove : public Effect {
public:
    FxMove(const Vector3& _offset, float fxTime, bool _next);
    void Update() override;

private:
    bool first = true;
    Vector3 fromPos;
    Vector3 offset;
};
