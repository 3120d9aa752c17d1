/*
 * Sets the target's local scale to a straight blend of two scales.
 */
#include "effects/FxScale.h"

#include "platform/core/Transform.h"

FxScale::FxScale(float fromScale, float toScale, float fxTime, bool _next)
    : FxScale(Vector3::one * fromScale, Vector3::one * toScale, fxTime, _next) {}

FxScale::FxScale(const Vector3& fromScale, const Vector3& toScale, float fxTime, bool _next)
    : Effect(fxTime, _next), _from(fromScale), _to(toScale) {}

void FxScale::Update() {
    // From 1 to 3, a coefficient of 0.25 gives 1 + 2 * 0.25 = 1.5.
    if (GameObject* go = GetTargetObj()) go->transform()->SetLocalScale(_from + (_to - _from) * GetCoeff());
}
