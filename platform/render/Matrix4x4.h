#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

// A 4x4 transform, column-major as OpenGL takes it (m[column * 4 + row]). The game's frame
// is left-handed; the camera's view matrix flips Z so the projections are the usual GL ones.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static const Matrix4x4 identity;

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& s);
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s);
    // fieldOfViewDeg is vertical; the camera looks down -Z of its (flipped) view space.
    static Matrix4x4 Perspective(float fieldOfViewDeg, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    // The general inverse; a singular matrix gives identity.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;

    Vector3 GetColumn3(int column) const { return {m[column * 4], m[column * 4 + 1], m[column * 4 + 2]}; }
    // With the perspective divide.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine only: ignores the bottom row.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
};

inline constexpr Matrix4x4 Matrix4x4::identity{};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
