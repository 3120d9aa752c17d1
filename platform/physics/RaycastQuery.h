#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Vector3.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionObject;
class PhysicsSlots;

// Ray casts against the world's colliders: Bullet's broadphase names the candidates whose
// boxes the ray crosses, each collider's own exact test decides (ShapeRaycast). The world
// brings its colliders up to date before asking.
class RaycastQuery {
public:
    RaycastQuery(btBroadphaseInterface& broadphase, const PhysicsSlots& slots) : broadphase_(broadphase), slots_(slots) {}

    // The nearest hit into `nearest` (may be null) and, when `all` is given, every hit,
    // nearest first. False when nothing is hit.
    bool Cast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
              RaycastHit* nearest, std::vector<RaycastHit>* all);

private:
    btBroadphaseInterface& broadphase_;
    const PhysicsSlots& slots_;
    std::vector<const btCollisionObject*> candidates_;
};
