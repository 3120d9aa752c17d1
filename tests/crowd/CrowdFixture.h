#pragma once
#include <memory>
#include <string>
#include <vector>

#include "bench/ClassState.h"
#include "combat/SkinChange.h"
#include "combat/Unit.h"
#include "crowd/Follower.h"
#include "crowd/JoysctikHandler.h"
#include "game/AssetCointainer.h"
#include "level/LevelController.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorManager.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Stats.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "tests/platform/EngineFixture.h"

// A fresh engine with physics, animation and the shipped person controller, and the crowd's
// class-level state emptied. Members are built in code the way the member template is made:
// tag "Follower", a capsule body, a SkinChange and a first child with the animator.
class CrowdMemberTest : public EngineTest {
protected:
    CrowdMemberTest() {
        ResetStatics();
        world = engine.AddSubsystem(std::make_unique<PhysicsWorld>());
        engine.AddSubsystem(std::make_unique<AnimatorManager>());
        content = engine.AddSubsystem(std::make_unique<AssetDatabase>(THRONGWAY_SOURCE_CONTENT_DIR));
        RegisterAnimationAssetKinds(*content);
        person = dynamic_cast<AnimatorController*>(content->Load("@animators/person"));
        Random::InitState(7);
        // The weapon kinds without models: enough for everyone to know who holds a gun.
        registry = GameObject::Create("Registry")->AddComponent<AssetCointainer>();
        registry->m_skins = {Skin{}};
        Skin pistol, rifle;
        pistol.weaponType = Skin::WeaponType::pistol;
        rifle.weaponType = Skin::WeaponType::rifle;
        registry->m_gunSkins = {pistol, rifle};
    }
    ~CrowdMemberTest() override { ResetStatics(); }

    static void ResetStatics() { ResetGameClassState(); }

    // A wide floor whose top is at y = 0, walkable ("Raycast") unless told otherwise.
    static GameObject* Ground(const char* layer = "Raycast") {
        GameObject* g = GameObject::Create("Ground");
        g->layer = LayerMask::NameToLayer(layer);
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        return g;
    }

    // A person's body with its feet at `pos`: tag, a 40 kg upright capsule body, a SkinChange
    // and the animator on its first child, as the member and gunman templates have them.
    GameObject* Body(const Vector3& pos, const std::string& name, const char* tag) {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(40.0f);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        go->AddComponent<SkinChange>();
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetParent(go->transform(), false);
        model->AddComponent<Animator>()->SetController(Ref<AnimatorController>(person));
        return go;
    }

    // A person standing with its feet at `pos`, not yet in the crowd.
    Follower* Person(const Vector3& pos, const std::string& name = "Person") {
        return Body(pos, name, "Follower")->AddComponent<Follower>();
    }

    // A person who has joined the crowd (last in joining order).
    Follower* Member(const Vector3& pos, const std::string& name = "Member") {
        Follower* f = Person(pos, name);
        f->Init();
        LevelController::AddingHumanInCrowd(f);
        return f;
    }

    static bool InCrowd(const Follower* f) {
        for (const Ref<Follower>& m : LevelController::m_followers)
            if (m == f) return true;
        return false;
    }

    static bool MoveFlag(const Follower* f) { return f->m_animator->GetBool("Move"); }

    // Runs frames until exactly n more physics steps have run.
    void Steps(int n) {
        const double target = engine.clock().fixedTime + n * static_cast<double>(engine.clock().fixedDeltaTime);
        while (engine.clock().fixedTime + 1e-9 < target) Frames(1);
    }

    // A contact as the physics hands it to the member, for the contact rules alone.
    static Collision ContactWith(GameObject* other) {
        Collision c;
        c.gameObject = other;
        c.transform = other->transform();
        return c;
    }

    PhysicsWorld* world = nullptr;
    AssetDatabase* content = nullptr;
    AssetCointainer* registry = nullptr;
    AnimatorController* person = nullptr;
};
