/*
 * Turns droplet collisions into splat marks. OnParticleCollision fetches the contact events
 * between the emitter and the object that was hit, then passes them one by one, with the gradient,
 * to the decal pool, which stores and draws them. CheckContent reports in advance the missing
 * references that would make a collision do nothing.
 */
#include "objects/ParticleSplat.h"

#include "objects/ParticleSplatDecal.h"
#include "platform/content/ContentCheck.h"
#include "platform/render/ParticleSystem.h"

void ParticleSplat::Reflect(ClassBuilder& r) {
    r.Field("m_particleSystem", &ParticleSplat::m_particleSystem);
    r.Field("m_gradient", &ParticleSplat::m_gradient);
    r.Field("dropletDecalPool", &ParticleSplat::dropletDecalPool);
    r.Check(&ParticleSplat::CheckContent);
}

void ParticleSplat::CheckContent(const ParticleSplat& splat, ContentCheck& check) {
    if (!splat.m_particleSystem)
        check.Fail("m_particleSystem", "the emitter whose droplets make the splats is missing");
    else if (!splat.m_particleSystem->collision.enabled || !splat.m_particleSystem->collision.sendCollisionMessages)
        check.Fail("m_particleSystem", "the emitter needs collision on with sendCollisionMessages, or no droplet ever lands");
    if (!splat.dropletDecalPool) check.Fail("dropletDecalPool", "the ParticleSplatDecal that shows the marks is missing");
}

void ParticleSplat::OnParticleCollision(GameObject* other) {
    if (!m_particleSystem || !dropletDecalPool) return;
    m_particleSystem->GetCollisionEvents(other, m_particleCollisions);
    // ParticleHit redraws the whole pool, so a call that brings three contacts stores three marks
    // and redraws three times.
    for (const ParticleCollisionEvent& hit : m_particleCollisions) dropletDecalPool->ParticleHit(hit, m_gradient);
}
