#pragma once
#include "effects/Effect.h"

// Turns the target's Euler Y angle (degrees) and keeps the other two as they are each frame.
class FxRotateY : public Effect {
public:
    FxRotateY(float from, float to, bool localPos, float fxTime, bool _next);
    void Update() override;

private:
    float _from = 0.0f;
    float _to = 0.0f;
    bool _localPos = false;  // local rotation instead of world rotation
};
