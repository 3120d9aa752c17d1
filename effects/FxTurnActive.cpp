/*
 * Leaves the target alone until IsEnd(), then sets its active state on each update.
 */
#include "effects/FxTurnActive.h"

FxTurnActive::FxTurnActive(bool activate, float fxTime, bool _next) : Effect(fxTime, _next), _activate(activate) {}

void FxTurnActive::Update() {
    if (!IsEnd()) return;
    if (GameObject* go = GetTargetObj()) go->SetActive(_activate);
}
