/*
 * Steers the target's body along a straight world-space line, starting from where the target is at
 * the first update, not when the effect was created.
 */
#include "effects/FxMoveRigidTo.h"

#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

FxMoveRigidTo::FxMoveRigidTo(const Vector3& pos, float fxTime, bool _next) : Effect(fxTime, _next), toPos(pos) {}

void FxMoveRigidTo::Update() {
    GameObject* go = GetTargetObj();
    if (!go) return;
    if (first) {
        first = false;
        fromPos = go->transform()->position();
    }
    if (auto* body = go->GetComponent<Rigidbody>()) body->MovePosition(fromPos + (toPos - fromPos) * GetCoeff());
}
