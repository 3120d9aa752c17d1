/*
 * A small 2D vector value type with its operators, interpolation and named constants. Work that is
 * plain arithmetic is constexpr and inline here, while functions that need a root or an angle are
 * mostly defined in the source file. Operators work on each component separately and do not check
 * for zero divisors, whereas normalizing does guard against tiny lengths.
 */
#pragma once
#include <cassert>
#include <cmath>

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;

    constexpr float& operator[](int index) {
        // The assert vanishes when NDEBUG is defined; then any index other than 0 reaches y, so
        // callers must keep to 0 and 1.
        assert(index == 0 || index == 1);
        return index == 0 ? x : y;
    }
    constexpr float operator[](int index) const {
        assert(index == 0 || index == 1);
        return index == 0 ? x : y;
    }

    // Needs no square root, so prefer it when comparing lengths, with the limit squared too.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Tiny vectors become zero rather than blowing up into noise.
    Vector2 normalized() const;
    void Normalize() { *this = normalized(); }

    constexpr Vector2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
    constexpr Vector2& operator*=(float d) { x *= d; y *= d; return *this; }
    // There is no zero check, so d must not be zero.
    constexpr Vector2& operator/=(float d) { x /= d; y /= d; return *this; }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    // With t outside 0..1 the result runs past the end points: from (0, 0) to (10, 0), t = 1.5
    // gives (15, 0).
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Here the same t = 1.5 is held to 1, which gives (10, 0).
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }
    // Never overshoots for a non-negative step: it returns target itself once target is within
    // reach.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // Only shortens: a vector already within maxLength comes back unchanged.
    static Vector2 ClampMagnitude(const Vector2& vector, float maxLength);
    // Unsigned angle in degrees, 0..180.
    static float Angle(const Vector2& from, const Vector2& to);
    // Positive when to is counter-clockwise from from.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
};

// Declared in the struct but defined here, because the type is incomplete until its closing brace.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(const Vector2& v, float d) { return {v.x * d, v.y * d}; }
constexpr Vector2 operator*(float d, const Vector2& v) { return {v.x * d, v.y * d}; }
constexpr Vector2 operator/(const Vector2& v, float d) { return {v.x / d, v.y / d}; }
// Multiplies component by component, like Scale; use Dot for the scalar product.
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }

// Approximate on purpose: positions that went through a little arithmetic still compare equal.
constexpr bool operator==(const Vector2& a, const Vector2& b) {
    // The squared distance is compared, so points closer than about 0.00001 count as equal. This
    // is not transitive: a chain of equal neighbours can have unequal ends, which makes it unfit
    // for keys or ordering.
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy < 1e-10f;
}
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }
