/*
 * Slides the target in local space by an eased share of the offset.
 */
#include "effects/FxMove.h"

#include "platform/core/Transform.h"

FxMove::FxMove(const Vector3& _offset, float fxTime, bool _next) : Effect(fxTime, _next), offset(_offset) {}

void FxMove::Update() {
    GameObject* go = GetTargetObj();
    if (!go) return;
    Transform* t = go->transform();
    // Captured at the first update, so moves queued earlier are included.
    if (first) {
        first = false;
        fromPos = t->localPosition();
    }
    t->SetLocalPosition(fromPos + offset * GetCoeff());
}
