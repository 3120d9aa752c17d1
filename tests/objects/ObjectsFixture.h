#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/AssetCointainer.h"
#include "game/Game.h"
#include "level/LevelController.h"
#include "objects/MoveBetweenPoints.h"
#include "objects/MoveTrigger.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystemManager.h"
#include "platform/tween/TweenManager.h"
#include "tests/crowd/CrowdFixture.h"

// Everything here sits in its own namespace: other test folders have helpers of these names.
namespace objects_test {

// The crowd fixture with tweens, particles, a registry and a current level: Game and a
// LevelController switched off, so no level flow runs, but everything that asks for the
// current level (night, coins, the finish target, the parent of released gunmen) finds it.
class ObjectsTest : public CrowdMemberTest {
protected:
    ObjectsTest() {
        engine.AddSubsystem(std::make_unique<TweenManager>());
        engine.AddSubsystem(std::make_unique<ParticleSystemManager>());
        holder = GameObject::Create("Level");
        game = holder->AddComponent<Game>();
        game->SetEnabled(false);
        level = holder->AddComponent<LevelController>();
        level->SetEnabled(false);
        game->m_levelController = Ref<LevelController>(level);
        assets = GameObject::Create("Assets")->AddComponent<AssetCointainer>();
    }

    GameObject* Asset(const std::string& name) { return GameObject::Create(name, &engine.assetScene()); }

    // A route driver on `name` with a kinematic box body as its child, and way points.
    MoveBetweenPoints* Route(const std::vector<Vector3>& points, MoveBetweenPoints::Loop mode, const std::string& name = "Route") {
        GameObject* root = GameObject::Create(name);
        auto* route = root->AddComponent<MoveBetweenPoints>();
        route->LoopMode = mode;
        route->m_movedRigidbogy = Ref<Rigidbody>(CarBody(root->transform(), points.empty() ? Vector3::zero : points[0]));
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* p = GameObject::Create("P" + std::to_string(i));
            p->transform()->SetParent(root->transform());
            p->transform()->SetPosition(points[i]);
            route->m_movePoints.emplace_back(p);
        }
        return route;
    }

    // A kinematic car body 2 wide, 1 high and 4 long under `parent`, with its detector.
    static Rigidbody* CarBody(Transform* parent, const Vector3& at) {
        GameObject* go = GameObject::Create("Body");
        if (parent) go->transform()->SetParent(parent);
        go->transform()->SetPosition(at);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({2.0f, 1.0f, 4.0f});
        box->SetCenter({0.0f, 0.5f, 0.0f});
        go->AddComponent<MoveTrigger>();
        return rb;
    }

    // Runs until `seconds` of game clock have passed since the fixture's start of time.
    void RunTo(float seconds) {
        while (engine.clock().fixedTime + 1e-6 < static_cast<double>(seconds)) Frames(1);
    }

    GameObject* holder = nullptr;
    Game* game = nullptr;
    LevelController* level = nullptr;
    AssetCointainer* assets = nullptr;
};

// A new object under `parent`, at its origin.
inline GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance) {
    if (Vector3::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
                                         << tolerance << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace objects_test
