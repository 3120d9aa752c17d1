#pragma once
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

// Fighters chase, face and shoot on the ground plane: the height between two people never
// tilts anyone.
namespace FlatMath {

// Unit length from `from` towards `to` with the height left out; zero right above it.
inline Vector3 Direction(const Vector3& from, const Vector3& to) {
    Vector3 d = to - from;
    d.y = 0.0f;
    return d.normalized();
}

// The rotation that looks from `from` towards `to` on the ground plane.
inline Quaternion Look(const Vector3& from, const Vector3& to) { return Quaternion::LookRotation(Direction(from, to)); }

}  // namespace FlatMath
