/*
 * Stores splat marks in a ring of records and shows them by copying every record into a particle
 * array that is handed to the decal particle system. A hit writes one record through
 * SetParticleData, then DisplayParticles rebuilds all particles. Both call MakeBuffers first, so
 * the two arrays match maxDecals even when a hit comes before Start or the limit has changed. The
 * height is taken from the level at drawing time and not from the hit.
 */
#include "objects/ParticleSplatDecal.h"

#include <algorithm>
#include <cmath>

#include "game/Game.h"
#include "level/LevelController.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Gradient.h"
#include "platform/core/Random.h"

namespace {
// Marks are laid this far below the finish target's height.
constexpr float kBelowTarget = 0.5f;
// Marks never age: a system that simulates would otherwise let them die.
constexpr float kMarkLifetime = 1e9f;

// Clamps a channel to 0..1 and snaps it to the nearest of 256 levels: 0.5 becomes 127.5, rounds to
// 128 and gives 128/255, about 0.502.
float ToByte(float channel) { return std::round(std::clamp(channel, 0.0f, 1.0f) * 255.0f) / 255.0f; }
}  // namespace

void ParticleSplatDecal::Reflect(ClassBuilder& r) {
    r.Field("maxDecals", &ParticleSplatDecal::maxDecals);
    r.Field("decalSizeMin", &ParticleSplatDecal::decalSizeMin);
    r.Field("decalSizeMax", &ParticleSplatDecal::decalSizeMax);
    r.Field("decalParticleSystem", &ParticleSplatDecal::decalParticleSystem);
    r.Check(&ParticleSplatDecal::CheckContent);
}

void ParticleSplatDecal::CheckContent(const ParticleSplatDecal& pool, ContentCheck& check) {
    if (pool.maxDecals < 1) check.Fail("maxDecals", "must be at least 1, it is " + std::to_string(pool.maxDecals));
    const ParticleSystem* marks = pool.decalParticleSystem.get();
    if (!marks) {
        check.Fail("decalParticleSystem", "the particle system that shows the marks is missing");
        return;
    }
    if (marks->main.maxParticles < pool.maxDecals)
        check.Fail("decalParticleSystem", "it holds " + std::to_string(marks->main.maxParticles) +
                                              " particles (main.maxParticles), fewer than maxDecals " + std::to_string(pool.maxDecals));
    if (marks->main.simulationSpace != ParticleSystemSimulationSpace::World)
        check.Fail("decalParticleSystem", "it must simulate in World space: the marks are placed in world coordinates");
}

void ParticleSplatDecal::Start() {
    MakeBuffers();
    // The marks lie on this level's ground, so the effect they came with goes with the level
    // instead of staying in the scene when the level is rebuilt.
    const Game* game = Game::Instance();
    if (LevelController* level = game ? game->m_levelController.get() : nullptr) {
        Transform* root = transform()->root();
        // The topmost ancestor is moved, so the whole effect goes along. Nothing moves when the
        // level is itself that ancestor or lies below it; in the second case the new parent would
        // close a loop in the hierarchy.
        if (root != level->transform() && !level->transform()->IsChildOf(root)) root->SetParent(level->transform(), true);
    }
}

void ParticleSplatDecal::MakeBuffers() {
    // A negative limit counts as zero, which leaves both arrays empty; SetParticleData then
    // returns before it indexes anything.
    const size_t n = static_cast<size_t>(std::max(maxDecals, 0));
    // An unchanged size keeps the marks. A changed one drops them all and starts again at slot 0.
    if (m_particleData.size() == n) return;
    m_particleData.assign(n, ParticleSplatDecalData{});
    particles.assign(n, ParticleSystem::Particle{});
    particleDecalDataIndex = 0;
}

void ParticleSplatDecal::ParticleHit(const ParticleCollisionEvent& particleCollisionEvent, const Gradient& colorGradient) {
    SetParticleData(particleCollisionEvent, colorGradient);
    DisplayParticles();
}

void ParticleSplatDecal::SetParticleData(const ParticleCollisionEvent& particleCollisionEvent, const Gradient& colorGradient) {
    MakeBuffers();
    if (m_particleData.empty()) return;
    // The index wraps before the write, not after it: with maxDecals 100 it rests at 100 once slot
    // 99 is filled, and the next hit goes to slot 0.
    if (particleDecalDataIndex >= maxDecals || particleDecalDataIndex < 0) particleDecalDataIndex = 0;
    ParticleSplatDecalData& mark = m_particleData[static_cast<size_t>(particleDecalDataIndex)];
    mark.position = particleCollisionEvent.intersection;
    const Vector3 facing = Quaternion::LookRotation(particleCollisionEvent.normal).eulerAngles();
    // Pitch and yaw turn the mark to face along the surface normal; the roll is random, so marks
    // on the same surface don't look alike.
    mark.rotation = Vector3(facing.x, facing.y, static_cast<float>(Random::Range(0, 360)));
    mark.size = Random::Range(decalSizeMin, decalSizeMax);
    mark.color = colorGradient.Evaluate(Random::Range(0.0f, 1.0f));
    particleDecalDataIndex += 1;
}

void ParticleSplatDecal::DisplayParticles() {
    if (!decalParticleSystem) return;
    MakeBuffers();
    const Game* game = Game::Instance();
    const LevelController* level = game ? game->m_levelController.get() : nullptr;
    // A target at height 3 puts the marks at 2.5; with no level they lie at -0.5. Every mark gets
    // the current height, so older ones move too when the target has changed.
    const float height = (level ? level->GetTargetPos().y : 0.0f) - kBelowTarget;
    for (size_t i = 0; i < m_particleData.size(); ++i) {
        const ParticleSplatDecalData& mark = m_particleData[i];
        ParticleSystem::Particle& p = particles[i];
        p.position = Vector3(mark.position.x, height, mark.position.z);
        p.velocity = Vector3::zero;
        p.rotation3D = mark.rotation;
        p.startSize = mark.size;
        p.startColor = Color(ToByte(mark.color.r), ToByte(mark.color.g), ToByte(mark.color.b), ToByte(mark.color.a));
        p.startLifetime = p.remainingLifetime = kMarkLifetime;
    }
    decalParticleSystem->SetParticles(particles.data(), static_cast<int>(particles.size()));
}
