#pragma once
#include "platform/core/Vector3.h"

class Collider;
class Rigidbody;
class Transform;

// What a ray cast found. The collider stays valid for the rest of the frame.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // of the surface that was hit, pointing back at the ray
    float distance = 0.0f;
    Collider* collider = nullptr;

    // The hit collider's body, or null for a static collider.
    Rigidbody* rigidbody() const;
    // The body's Transform when the collider has one, else the collider's own.
    Transform* transform() const;
};
