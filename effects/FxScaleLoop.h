#pragma once
#include "effects/Effect.h"

// An endless pulse of the target's uniform local scale between two sizes. It never ends and
// lets the effects behind it run at once.
class FxScaleLoop : public Effect {
public:
    FxScaleLoop(float from, float to, float speed);
    void Update() override;

private:
    float _from = 0.0f;
    float _to = 0.0f;
    float _speed = 0.0f;  // radians of the pulse's sine per second
};
