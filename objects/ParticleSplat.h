#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Gradient.h"
#include "platform/render/ParticleCollisionEvent.h"

class ContentCheck;
class ParticleSplatDecal;
class ParticleSystem;

// On a particle system whose droplets collide: every landing droplet becomes a splat mark
// of the pool, coloured from m_gradient.
class ParticleSplat : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const ParticleSplat& splat, ContentCheck& check);

    void OnParticleCollision(GameObject* other) override;

    Ref<ParticleSystem> m_particleSystem;    // editor: the emitter, with collision messages on
    Gradient m_gradient;                     // editor
    Ref<ParticleSplatDecal> dropletDecalPool;  // editor
    std::vector<ParticleCollisionEvent> m_particleCollisions;  // reused for every hit
};
