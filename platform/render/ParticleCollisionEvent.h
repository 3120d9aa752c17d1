#pragma once
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

class Collider;

// One particle of a system hitting a collider, kept until the system's next simulation
// step (ParticleSystem::GetCollisionEvents).
struct ParticleCollisionEvent {
    Vector3 intersection;  // world point where the particle met the surface
    Vector3 normal;        // world surface normal there, pointing back at the particle
    Vector3 velocity;      // world velocity of the particle as it arrived
    Ref<Collider> colliderComponent;
};
