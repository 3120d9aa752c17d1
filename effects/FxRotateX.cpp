/*
 * Blends the target's Euler X angle between two values, in local or world space, leaving Y and Z
 * as the transform currently reports them.
 */
#include "effects/FxRotateX.h"

#include "platform/core/Transform.h"

FxRotateX::FxRotateX(float from, float to, bool localPos, float fxTime, bool _next)
    : Effect(fxTime, _next), _from(from), _to(to), _localPos(localPos) {}

void FxRotateX::Update() {
    GameObject* go = GetTargetObj();
    if (!go) return;
    Transform* t = go->transform();
    const Vector3 e = _localPos ? t->localEulerAngles() : t->eulerAngles();
    // At the end _to is taken directly, whatever GetCoeff() returns.
    const float angle = IsEnd() ? _to : _from + (_to - _from) * GetCoeff();
    const Quaternion q = Quaternion::Euler(angle, e.y, e.z);
    if (_localPos)
        t->SetLocalRotation(q);
    else
        t->SetRotation(q);
}
