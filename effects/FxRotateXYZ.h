#pragma once
#include "effects/Effect.h"
#include "platform/core/Vector3.h"

// Turns the target's local rotation through Euler angles (degrees), all three at once.
class FxRotateXYZ : public Effect {
public:
    FxRotateXYZ(const Vector3& from, const Vector3& to, float fxTime, bool _next);
    void Update() override;

private:
    Vector3 _from;
    Vector3 _to;
};
