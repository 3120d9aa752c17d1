#pragma once
#include <vector>

#include "objects/ParticleSplatDecalData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/render/ParticleSystem.h"

class ContentCheck;
class Gradient;

// The marks where droplets landed: a ring buffer of maxDecals splats shown as the particles
// of a second, still particle system (one particle per mark, drawn flat along its rotation),
// laid half a unit below the current stage's finish target. The oldest mark is overwritten
// first. Records and particles are made once; a hit allocates nothing.
class ParticleSplatDecal : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const ParticleSplatDecal& pool, ContentCheck& check);

    void Start() override;

    // Records one collision and redraws every mark.
    void ParticleHit(const ParticleCollisionEvent& particleCollisionEvent, const Gradient& colorGradient);
    void SetParticleData(const ParticleCollisionEvent& particleCollisionEvent, const Gradient& colorGradient);
    void DisplayParticles();

    int maxDecals = 100;
    float decalSizeMin = 0.5f;
    float decalSizeMax = 1.5f;
    Ref<ParticleSystem> decalParticleSystem;  // editor: still, in world space
    int particleDecalDataIndex = 0;           // the next slot to write
    std::vector<ParticleSplatDecalData> m_particleData;
    std::vector<ParticleSystem::Particle> particles;

private:
    void MakeBuffers();
};
