/*
 * Moves the target along a line from its position at the first update, toward a fixed point or a
 * followed object.
 */
#include "effects/FxMoveTo.h"

#include <utility>

#include "platform/core/Transform.h"

FxMoveTo::FxMoveTo(const Vector3& pos, bool localPos, float fxTime, bool _next)
    : Effect(fxTime, _next), local(localPos), toPos(pos) {}

FxMoveTo::FxMoveTo(GameObject* target, bool localPos, float actionDistance, std::function<void()> action,
                   float fxTime, bool _next)
    : Effect(fxTime, _next),
      local(localPos),
      _target(target),
      _moveToTarget(true),
      _action(std::move(action)),
      _actionDistance(actionDistance) {}

void FxMoveTo::Update() {
    GameObject* go = GetTargetObj();
    if (!go) return;
    Transform* t = go->transform();
    if (first) {
        first = false;
        fromPos = local ? t->localPosition() : t->position();
    }
    const float c = GetCoeff();
    if (_moveToTarget) {
        // A followed object that is gone leaves the mover where it got to, without the action.
        if (!_target) return;
        const Vector3 goal = _target->transform()->position();
        // Recomputed from the start each frame: from 0 at c = 0.5, a goal of 10 gives 5, and a
        // goal moved to 20 gives 10.
        pos = fromPos + (goal - fromPos) * c;
        // Runs before the new position is written, so the action still sees the mover where the
        // previous frame left it.
        if (_action && Vector3::Distance(pos, goal) < _actionDistance) _action();
    } else {
        pos = fromPos + (toPos - fromPos) * c;
    }
    if (local)
        t->SetLocalPosition(pos);
    else
        t->SetPosition(pos);
}
