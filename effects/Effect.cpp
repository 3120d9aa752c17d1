#include "effects/Effect.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

namespace {
// Game time is a float: a start and an end a whole number of frames apart can differ by a
// few ulps less than the duration. Within this margin the effect counts as ended, so a 0.4 s
// effect takes 24 frames at 60 fps whatever the frame it started in.
constexpr float kEndMargin = 1e-5f;
}  // namespace

Effect::Effect(float fxTime) : effectTime(fxTime) {}

Effect::Effect(float fxTime, bool _next) : next(_next), effectTime(fxTime) {}

float Effect::Elapsed() const { return start ? Time::time() - timeStart : 0.0f; }

float Effect::GetLifeTime() const { return Elapsed(); }

bool Effect::IsEnd() const {
    if (effectTime < 0.0f) return false;
    return Elapsed() + kEndMargin >= effectTime;
}

float Effect::GetCoeff() const {
    if (effectTime == -1.0f || !start) return 0.0f;
    // The ended frame has progress 1 exactly; this also keeps a zero duration from dividing by zero.
    if (IsEnd()) return 1.0f;
    const float t = Mathf::Clamp01(Elapsed() / effectTime);
    return std::sin(t * 0.5f * Mathf::PI);
}

float Effect::TimeLeft() const {
    if (effectTime < 0.0f) return 0.0f;
    return Mathf::Clamp(effectTime - Elapsed(), 0.0f, effectTime);
}

void Effect::SetTargetObj(GameObject* go) {
    target = go;
    subTarget = nullptr;
}

void Effect::SetTargetObjName(const std::string& name) {
    targetObjName = name;
    subTarget = nullptr;
}

GameObject* Effect::GetTargetObj() {
    if (targetObjName.empty() || !target) return target.get();
    if (!subTarget) {
        for (Transform* child : target->transform()->children()) {
            if (child->gameObject()->name == targetObjName) {
                subTarget = child->gameObject();
                break;
            }
        }
    }
    return subTarget.get();
}
