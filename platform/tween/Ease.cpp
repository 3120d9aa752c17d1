/*
 * Turns linear progress into eased progress with one closed formula per curve and no stored state.
 * An Out curve is its In curve turned round, 1 - in(1 - t), and an InOut curve joins a half-size
 * In and a half-size Out at t = 0.5.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace {
constexpr float kBack = 1.70158f;         // about 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot on each half

float Square(float v) { return v * v; }
float Cube(float v) { return v * v * v; }
}  // namespace

float EvaluateEase(Ease ease, float t) {
    // The ends are pinned so a finished tween lands on its value whatever the rounding.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float pi = Mathf::PI;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * pi / 2.0f);
    case Ease::OutSine: return std::sin(t * pi / 2.0f);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - Square(1.0f - t);
    // At 0.25 this gives 2 * 0.0625 = 0.125, and at 0.75 it gives 1 - 0.25 / 2 = 0.875, the
    // mirrored value.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - Square(-2.0f * t + 2.0f) / 2.0f;
    case Ease::InCubic: return Cube(t);
    case Ease::OutCubic: return 1.0f - Cube(1.0f - t);
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * Cube(t) : 1.0f - Cube(-2.0f * t + 2.0f) / 2.0f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - Square(t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - Square(2.0f * t))) / 2.0f
                        : (std::sqrt(1.0f - Square(-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
    case Ease::InBack: return (kBack + 1.0f) * Cube(t) - kBack * t * t;
    // Passes 1 before settling: at t = 0.5 it is 1 - 0.338 + 0.425, about 1.088, so callers must
    // accept results outside [0, 1].
    case Ease::OutBack: return 1.0f + (kBack + 1.0f) * Cube(t - 1.0f) + kBack * Square(t - 1.0f);
    case Ease::InOutBack:
        return t < 0.5f ? Square(2.0f * t) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut) / 2.0f
                        : (Square(2.0f * t - 2.0f) * ((kBackInOut + 1.0f) * (2.0f * t - 2.0f) + kBackInOut) + 2.0f) / 2.0f;
    }
    // Reached only by a value that is not one of the enumerators, which then behaves as Linear.
    return t;
}
