/*
 * Drives a uniform local scale from the sine of the effect's lifetime.
 */
#include "effects/FxScaleLoop.h"

#include <cmath>

#include "platform/core/Transform.h"

FxScaleLoop::FxScaleLoop(float from, float to, float speed) : Effect(-1.0f, true), _from(from), _to(to), _speed(speed) {}

void FxScaleLoop::Update() {
    GameObject* go = GetTargetObj();
    if (!go) return;
    // The absolute value keeps the factor within 0..1, so one pulse lasts pi / _speed.
    const float k = _from + (_to - _from) * std::abs(std::sin(GetLifeTime() * _speed));
    go->transform()->SetLocalScale(Vector3::one * k);
}
