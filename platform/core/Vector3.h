/*
 * A 3D vector value type that also serves as the common form for 2D positions, through an implicit
 * conversion from Vector2. Simple arithmetic is constexpr and inline, while functions that need
 * trigonometry or guards against degenerate input live in the source file. Equality is tolerant,
 * and the operators act on components without checking divisors. Angles are in degrees.
 */
#pragma once
#include <cassert>
#include <cmath>

#include "platform/core/Vector2.h"

// Left-handed, Y up, Z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // Implicit so 2D positions drop straight into 3D calls (z = 0).
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}
    // Explicit because it throws z away.
    explicit constexpr operator Vector2() const { return {x, y}; }

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;

    constexpr float& operator[](int index) {
        // With NDEBUG defined the check is gone, and any index other than 0 or 1 reaches z, so
        // callers must keep to 0..2.
        assert(index >= 0 && index <= 2);
        return index == 0 ? x : (index == 1 ? y : z);
    }
    constexpr float operator[](int index) const {
        assert(index >= 0 && index <= 2);
        return index == 0 ? x : (index == 1 ? y : z);
    }

    // Cheaper than magnitude because it skips the root; compare it with a squared limit.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Tiny vectors become zero rather than blowing up into noise.
    Vector3 normalized() const { return Normalize(*this); }
    // Changes this vector in place by way of the static overload, so a length of 0.00001 or less
    // turns into zero.
    void Normalize() { *this = Normalize(*this); }

    constexpr Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr Vector3& operator*=(float d) { x *= d; y *= d; z *= d; return *this; }
    // There is no zero check, so d must not be zero.
    constexpr Vector3& operator/=(float d) { x /= d; y /= d; z /= d; return *this; }

    static Vector3 Normalize(const Vector3& v);
    // For unit vectors this is the cosine of the angle between them: 1 when aligned, 0 at right
    // angles, -1 when opposite.
    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The usual component formula; in a left-handed frame Cross(right, up) is forward.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    // t is not limited: 0 gives a, 1 gives b, and values beyond extrapolate along the same line.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        // Clamps t first, so the result stays between a and b.
        return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }
    // A non-negative step stops exactly at target; a negative one moves away from it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // Zero when onNormal is (nearly) zero.
    static Vector3 Project(const Vector3& vector, const Vector3& onNormal);
    // The normal may have any length, as Project divides by its squared length.
    static Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal);
    // inNormal is expected to be unit length.
    static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
        // Subtracts the component along the normal twice, which flips it. For (1, -1, 0) against
        // up the dot is -1 and the factor 2, giving (1, 1, 0). A normal of length 2 would make the
        // correction four times too large.
        const float factor = -2.0f * Dot(inNormal, inDirection);
        return {inDirection.x + factor * inNormal.x, inDirection.y + factor * inNormal.y,
                inDirection.z + factor * inNormal.z};
    }
    // Unsigned angle in degrees, 0..180.
    static float Angle(const Vector3& from, const Vector3& to);
    // Positive when from turns to to in the same sense as Quaternion::AngleAxis(+angle, axis).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Taken per component, so the result may equal neither input: (1, 5, 0) and (3, 2, 0) give (1,
    // 2, 0). Folding Min and Max over points yields the corners of their bounding box.
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    // Keeps the direction and only ever shortens; vectors within maxLength are returned as they
    // are.
    static Vector3 ClampMagnitude(const Vector3& vector, float maxLength);
    // Turns the direction along the arc and blends the length linearly (t clamped).
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    // With t outside 0..1 the direction keeps turning past the end points and the length
    // extrapolates too.
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
};

// These definitions must follow the struct, since a constexpr object needs a complete type.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(const Vector3& v, float d) { return {v.x * d, v.y * d, v.z * d}; }
constexpr Vector3 operator*(float d, const Vector3& v) { return {v.x * d, v.y * d, v.z * d}; }
constexpr Vector3 operator/(const Vector3& v, float d) { return {v.x / d, v.y / d, v.z / d}; }
// Component by component, like Scale; it is neither the dot nor the cross product.
constexpr Vector3 operator*(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr Vector3 operator/(const Vector3& a, const Vector3& b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }

// Approximate on purpose: positions that went through a little arithmetic still compare equal.
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    // Squared distance against 1e-10 means a tolerance of about 0.00001 units. The tolerance is
    // absolute, so it does not grow with large coordinates, and equality is not transitive.
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}
// Negating the tolerant test keeps the two operators consistent; a vector with a NaN component is
// unequal even to itself.
constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
