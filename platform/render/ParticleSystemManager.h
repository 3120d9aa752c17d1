#pragma once
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Ref.h"

class GameObject;
class ParticleSystem;

// Simulates every enabled ParticleSystem once per frame, after the behaviours' Update, on
// the scaled game clock, in the order they were enabled (a stopped one is skipped until it
// plays or is given particles); then tells the objects about the frame's particle collisions. Whoever creates the engine adds one:
//   engine.AddSubsystem(std::make_unique<ParticleSystemManager>());
class ParticleSystemManager final : public EngineSubsystem {
public:
    void Update(float deltaTime) override;

    void Add(ParticleSystem* system);
    void Remove(ParticleSystem* system);
    // A stopped system plays again (or was given particles): it is simulated from now on.
    void Wake(ParticleSystem* system);

private:
    // OnParticleCollision(other) on every behaviour of `to`, enabled or not (as the
    // reference engine sends its physics messages).
    static void Send(GameObject* to, GameObject* other);

    struct Entry {
        Ref<ParticleSystem> system;
        bool idle = false;  // stopped with nothing left to report: skipped until woken
    };
    std::vector<Entry>::iterator Find(ParticleSystem* system);

    // Every enabled system in the order it was enabled; the stopped ones cost a flag each.
    std::vector<Entry> systems_;
    bool iterating_ = false;
    bool holes_ = false;
};

// The particle component types, for content ("ParticleSystem"). Call once at start.
void RegisterParticleTypes();
