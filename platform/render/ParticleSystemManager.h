#pragma once
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Ref.h"

class GameObject;
class ParticleSystem;

// Simulates every enabled ParticleSystem once per frame, after the behaviours' Update, on
// the scaled game clock, in the order they were enabled; then tells the objects about the
// frame's particle collisions. Whoever creates the engine adds one:
//   engine.AddSubsystem(std::make_unique<ParticleSystemManager>());
class ParticleSystemManager final : public EngineSubsystem {
public:
    void Update(float deltaTime) override;

    void Add(ParticleSystem* system);
    void Remove(ParticleSystem* system);

private:
    // OnParticleCollision(other) on every behaviour of `to`, enabled or not (as the
    // reference engine sends its physics messages).
    static void Send(GameObject* to, GameObject* other);

    std::vector<Ref<ParticleSystem>> systems_;
    bool iterating_ = false;
    bool holes_ = false;
};

// The particle component types, for content ("ParticleSystem"). Call once at start.
void RegisterParticleTypes();
