#pragma once
#include "effects/Effect.h"
#include "platform/core/Vector3.h"

// Scales the target (local scale) between two given scales.
class FxScale : public Effect {
public:
    // Uniform scales: (f, f, f).
    FxScale(float fromScale, float toScale, float fxTime, bool _next);
    FxScale(const Vector3& fromScale, const Vector3& toScale, float fxTime, bool _next);
    void Update() override;

private:
    Vector3 _from;
    Vector3 _to;
};
