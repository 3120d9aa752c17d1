#pragma once
#include <vector>

#include "platform/core/Vector3.h"

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point of a contact, as seen by the receiver.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;           // from the other collider towards this one
    float separation = 0.0f;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A contact as seen by one of its two sides, passed to OnCollisionEnter/Stay/Exit. It is
// only valid during the call (the physics reuses it): copy what you keep.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body; null when it is static
    GameObject* gameObject = nullptr;  // the other body's object, else the other collider's
    Transform* transform = nullptr;    // of gameObject
    std::vector<ContactPoint> contacts;  // empty on exit
    Vector3 relativeVelocity;  // the other's velocity minus ours, as they met (before the step)
    Vector3 impulse;           // total impulse the step applied at the contacts, on this side

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // An index out of range logs an error and returns an empty point.
    const ContactPoint& GetContact(int index) const;
};
