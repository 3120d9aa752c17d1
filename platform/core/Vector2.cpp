/*
 * Implements the 2D vector operations that need a square root or an arc cosine. Normalizing or
 * measuring an angle with a nearly zero vector yields zero, so neither divides by almost nothing.
 */
#include "platform/core/Vector2.h"

#include "platform/core/Mathf.h"

namespace {
// Below this, the product of two squared lengths means one of the vectors is degenerate.
constexpr float kEpsilonNormalSqrt = 1e-15f;
}

Vector2 Vector2::normalized() const {
    const float mag = magnitude();
    return mag > 1e-5f ? *this / mag : zero;
}

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    // A negative step skips this snap and moves away from the target. With step 1, going from (0,
    // 0) towards (3, 4) gives (0.6, 0.8).
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(const Vector2& vector, float maxLength) {
    const float sqrLength = vector.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return vector;
    return vector / std::sqrt(sqrLength) * maxLength;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    // The sign is that of the 2D cross product: (1, 0) to (0, 1) gives +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}
