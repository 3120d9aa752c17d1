/*
 * Blends three Euler angles and rebuilds the target's local rotation from them.
 */
#include "effects/FxRotateXYZ.h"

#include "platform/core/Transform.h"

FxRotateXYZ::FxRotateXYZ(const Vector3& from, const Vector3& to, float fxTime, bool _next)
    : Effect(fxTime, _next), _from(from), _to(to) {}

void FxRotateXYZ::Update() {
    GameObject* go = GetTargetObj();
    if (!go) return;
    // Each angle is blended by itself, so 0 to 360 passes through 180 at half way.
    const Vector3 euler = IsEnd() ? _to : _from + (_to - _from) * GetCoeff();
    go->transform()->SetLocalRotation(Quaternion::Euler(euler));
}
