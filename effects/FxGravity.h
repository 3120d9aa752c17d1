#pragma once
#include "effects/Effect.h"
#include "platform/core/Vector3.h"

// A 2 s toss: the velocity falls by 0.5 units a second, and the whole velocity is added to
// the target's world position every frame. The step is per frame, not per second, so the
// toss depends on the frame rate and still drifts while the time scale is 0.
class FxGravity : public Effect {
public:
    FxGravity();
    explicit FxGravity(const Vector3& velocity);
    void Update() override;

private:
    Vector3 mVelocity{0.0f, 0.2f, 0.0f};
};
