/*
 * Implements the 3D vector operations that need roots, trigonometry or a guard against degenerate
 * input. Projection, angles and spherical interpolation build on the inline Dot, Cross and Lerp
 * helpers, and they return a defined result when a vector is too short to have a direction.
 */
#include "platform/core/Vector3.h"

#include "platform/core/Mathf.h"

namespace {
// Below this, the product of two squared lengths means one of the vectors is degenerate.
constexpr float kEpsilonNormalSqrt = 1e-15f;

// Any unit vector at right angles to the unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
    // The cross product of parallel vectors is zero, so the helper must not lie along v. For v =
    // (1, 0, 0) up is chosen, and the result is (0, 0, 1).
    const Vector3 helper = Mathf::Abs(v.x) < 0.9f ? Vector3::right : Vector3::up;
    return Vector3::Normalize(Vector3::Cross(v, helper));
}
}  // namespace

Vector3 Vector3::Normalize(const Vector3& v) {
    const float mag = v.magnitude();
    return mag > 1e-5f ? v / mag : zero;
}

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    // The zero-distance test also prevents a division by zero below, whatever the sign of the
    // step.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::Project(const Vector3& vector, const Vector3& onNormal) {
    const float sqrLength = Dot(onNormal, onNormal);
    if (sqrLength < Mathf::Epsilon) return zero;
    // Dividing by the squared length means onNormal need not be unit length.
    return onNormal * (Dot(vector, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal) {
    // Removes the part along the normal: (1, 2, 3) against up leaves (1, 0, 3). A nearly zero
    // normal leaves the vector unchanged.
    return vector - Project(vector, planeNormal);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(const Vector3& vector, float maxLength) {
    const float sqrLength = vector.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return vector;
    return vector / std::sqrt(sqrLength) * maxLength;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float lengthA = a.magnitude();
    const float lengthB = b.magnitude();
    // No direction to turn: plain blend.
    if (lengthA < 1e-6f || lengthB < 1e-6f) return LerpUnclamped(a, b, t);

    const Vector3 dirA = a / lengthA;
    const Vector3 dirB = b / lengthB;
    const float cosine = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    const float theta = std::acos(cosine);
    const float length = Mathf::LerpUnclamped(lengthA, lengthB, t);
    // Nearly parallel directions leave too little of an arc to find its plane reliably, so a
    // straight blend is renormalized instead.
    if (theta < 1e-5f) return Normalize(LerpUnclamped(dirA, dirB, t)) * length;

    // Unit vector in the plane of the arc, at right angles to dirA.
    Vector3 across = dirB - dirA * cosine;
    // Opposite directions cancel out here and define no plane, so any perpendicular serves as the
    // way round.
    across = across.sqrMagnitude() < 1e-12f ? AnyPerpendicular(dirA) : Normalize(across);
    // Halfway from (2, 0, 0) to (0, 4, 0), the direction is about (0.707, 0.707, 0) and the length
    // 3.
    const Vector3 direction = dirA * std::cos(theta * t) + across * std::sin(theta * t);
    return direction * length;
}
