/*
 * Waits out its duration, then switches the object; a negative duration never does.
 */
#include "effects/FxObjectEnable.h"

FxObjectEnable::FxObjectEnable(GameObject* go, bool isEnable, float fxTime, bool _next)
    : Effect(fxTime, _next), _isEnable(isEnable), _go(go) {}

void FxObjectEnable::Update() {
    if (IsEnd() && _go) _go->SetActive(_isEnable);
}
