#pragma once
#include <functional>

#include "effects/Effect.h"
#include "platform/core/Vector3.h"

// Moves the target to a point, or (follow mode) toward another object that may itself be
// moving, calling an action every frame while within a distance of it.
class FxMoveTo : public Effect {
public:
    // Position mode: from wherever the target is when the effect starts to pos.
    FxMoveTo(const Vector3& pos, bool localPos, float fxTime, bool _next);
    // Follow mode: toward target's world position as it is in each frame.
    FxMoveTo(GameObject* target, bool localPos, float actionDistance, std::function<void()> action, float fxTime,
             bool _next);

    void Update() override;

    Vector3 startPos() const { return fromPos; }
    Vector3 endPos() const { return toPos; }

private:
    bool first = true;
    bool local = true;     // local position instead of world position
    Vector3 toPos;
    Vector3 fromPos;
    Ref<GameObject> _target;
    bool _moveToTarget = false;
    std::function<void()> _action;
    float _actionDistance = 0.0f;
    Vector3 pos;           // written in the last frame
};
