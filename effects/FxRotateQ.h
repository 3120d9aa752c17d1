#pragma once
#include "effects/Effect.h"
#include "platform/core/Quaternion.h"

// Turns the target between two rotations (normalised blend), landing exactly on the last.
class FxRotateQ : public Effect {
public:
    FxRotateQ(const Quaternion& from, const Quaternion& to, bool localPos, float fxTime, bool _next);
    void Update() override;

private:
    Quaternion _from;
    Quaternion _to;
    bool _localPos = false;  // local rotation instead of world rotation
};
