#include "objects/ParticleSplat.h"

#include "objects/ParticleSplatDecal.h"
#include "platform/render/ParticleSystem.h"

void ParticleSplat::Reflect(ClassBuilder& r) {
    r.Field("m_particleSystem", &ParticleSplat::m_particleSystem);
    r.Field("m_gradient", &ParticleSplat::m_gradient);
    r.Field("dropletDecalPool", &ParticleSplat::dropletDecalPool);
}

void ParticleSplat::ValidateContent(std::vector<std::string>& problems) const {
    if (!m_particleSystem)
        problems.push_back("m_particleSystem (the emitter whose droplets make the splats) is missing");
    else if (!m_particleSystem->collision.enabled || !m_particleSystem->collision.sendCollisionMessages)
        problems.push_back("m_particleSystem needs collision on with sendCollisionMessages, or no droplet ever lands");
    if (!dropletDecalPool) problems.push_back("dropletDecalPool (the ParticleSplatDecal that shows the marks) is missing");
}

void ParticleSplat::OnParticleCollision(GameObject* other) {
    if (!m_particleSystem || !dropletDecalPool) return;
    m_particleSystem->GetCollisionEvents(other, m_particleCollisions);
    for (const ParticleCollisionEvent& hit : m_particleCollisions) dropletDecalPool->ParticleHit(hit, m_gradient);
}
