#pragma once
// The world's records of its colliders and bodies and their Bullet objects, shared by the
// physics world, contact delivery and ray queries. Internal to platform/physics: only its
// .cpp files include it.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

class Collider;
class Rigidbody;
class Transform;

struct ColliderSlot {
    Collider* collider = nullptr;  // set while live
    Ref<Collider> ref;
    Transform* transform = nullptr;
    btCollisionShape* shape = nullptr;    // owned
    btCollisionObject* object = nullptr;  // owned: the collider's own object (static or trigger)
    btTransform local = btTransform::getIdentity();  // frame in the owner body's frame
    Vector3 builtScale;
    int owner = -1;        // body slot
    bool live = false;     // enabled and in this world
    bool used = false;     // live, or waiting for the next sync to leave Bullet
    bool queued = false;   // in the list of colliders to (re)attach
    bool rebuild = true;   // the shape must be (re)made
    bool trigger = false;  // as attached
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    Transform* transform = nullptr;
    btRigidBody* body = nullptr;  // owned, with motion and compound
    btDefaultMotionState* motion = nullptr;
    btCompoundShape* compound = nullptr;
    std::vector<int> solids;    // collider slots making the shape, in compound order
    std::vector<int> triggers;  // trigger collider slots riding on the body
    btTransform offset = btTransform::getIdentity();  // the body's frame in its object's frame
    btTransform target = btTransform::getIdentity();  // a kinematic body's frame after this step
    Vector3 stepVelocity;  // the velocity it entered the step with, for contacts
    bool live = false;
    bool used = false;
    bool queued = false;
    bool inWorld = false;
    bool kinematic = false;
    bool moving = false;  // a kinematic body sweeps to `target` in this step
    bool placed = false;  // game code moved (teleported) or reshaped it before this step
};

// Slots are reused once free, so a record is named by (slot, Ref): the Ref tells whether
// the slot still holds the same collider. Bullet objects carry: user index = slot * 2
// (+ 1 for a body), user index 2 = the material's combine modes, user index 3 = the owning
// body's slot or -1.
class PhysicsSlots {
public:
    int NewCollider();
    int NewBody();
    void FreeCollider(int s);
    void FreeBody(int b);

    ColliderSlot& collider(int s) { return colliders[static_cast<size_t>(s)]; }
    const ColliderSlot& collider(int s) const { return colliders[static_cast<size_t>(s)]; }
    BodySlot& body(int b) { return bodies[static_cast<size_t>(b)]; }
    const BodySlot& body(int b) const { return bodies[static_cast<size_t>(b)]; }

    // The collider slot behind a Bullet object's user index; `part` is a compound's child
    // index (-1 when unknown). -1 when the body has no solid collider.
    int ColliderOf(int userIndex, int part) const;
    // The velocity the collider's body entered the step with; zero for static colliders.
    Vector3 VelocityOf(int s) const;
    // The slot still holds this collider and it is in the world.
    bool IsCurrent(int s, const Ref<Collider>& ref) const;
    // The collider's body: the world's record while it is in, else the hierarchy's.
    Rigidbody* BodyOf(int s, const Ref<Collider>& ref, Collider* c) const;

    std::vector<ColliderSlot> colliders;
    std::vector<BodySlot> bodies;

private:
    std::vector<int> freeColliders_;
    std::vector<int> freeBodies_;
};
