/*
 * Blends the target's local scale towards a given one, from a start captured on the first update
 * that finds a target.
 */
#include "effects/FxScaleTo.h"

#include "platform/core/Transform.h"

FxScaleTo::FxScaleTo(const Vector3& toScale, float fxTime, bool _next) : Effect(fxTime, _next), _to(toScale) {}

void FxScaleTo::Update() {
    GameObject* go = GetTargetObj();
    if (!go) return;
    Transform* t = go->transform();
    // Read once only: reading it every frame would restart the blend from an already changed
    // scale.
    if (_first) {
        _first = false;
        _from = t->localScale();
    }
    t->SetLocalScale(_from + (_to - _from) * GetCoeff());
}
