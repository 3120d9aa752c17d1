#pragma once
#include <memory>

#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ParticleSystemManager.h"
#include "tests/platform/EngineFixture.h"

// An engine with a particle manager and a fixed seed. Systems are made stopped and still
// (no emission, no shape spread) so each test switches on only what it looks at.
class ParticleTest : public EngineTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    ParticleTest() {
        engine.AddSubsystem(std::make_unique<ParticleSystemManager>());
        Random::InitState(1234);
    }

    ParticleSystem* MakeSystem(const Vector3& position = Vector3::zero, const std::string& name = "emitter") {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);  // configure before it wakes up
        go->transform()->SetPosition(position);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.startLifetime = 100.0f;
        ps->main.startSpeed = 0.0f;
        ps->emission.rateOverTime = 0.0f;
        ps->shape.enabled = false;
        return ps;
    }
    // Wakes the system's object; it plays when playOnAwake is set.
    static ParticleSystem* Start(ParticleSystem* ps) {
        ps->gameObject()->SetActive(true);
        return ps;
    }
};
