#pragma once
#include "effects/Effect.h"
#include "platform/core/Vector3.h"

// Scales the target from the local scale it has when the effect starts to a given scale.
class FxScaleTo : public Effect {
public:
    FxScaleTo(const Vector3& toScale, float fxTime, bool _next);
    void Update() override;

private:
    bool _first = true;
    Vector3 _from;
    Vector3 _to;
};
