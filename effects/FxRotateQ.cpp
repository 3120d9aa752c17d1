/*
 * Turns the target between two given rotations, whatever rotation it had before.
 */
#include "effects/FxRotateQ.h"

#include "platform/core/Transform.h"

FxRotateQ::FxRotateQ(const Quaternion& from, const Quaternion& to, bool localPos, float fxTime, bool _next)
    : Effect(fxTime, _next), _from(from), _to(to), _localPos(localPos) {}

void FxRotateQ::Update() {
    GameObject* go = GetTargetObj();
    if (!go) return;
    // The ended frame writes _to as given, not the result of an interpolation.
    const Quaternion q = IsEnd() ? _to : Quaternion::Lerp(_from, _to, GetCoeff());
    if (_localPos)
        go->transform()->SetLocalRotation(q);
    else
        go->transform()->SetRotation(q);
}
