// Dropped pieces (coins, weapons) with a convex hull taken from their model against the same
// pieces as boxes: a pile of them falling onto a floor and coming to rest, each physics step
// measured for both worlds in the same iteration. Arg: the number of pieces.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kStepsPerDrop = 150;  // a drop falls and settles, then the next drop begins

// A coin: the built-in cylinder (2 high, 0.5 in radius) flattened.
const Vector3 kCoinScale(0.4f, 0.05f, 0.4f);

class Pile {
public:
    Pile(int count, bool hull) {
        world_ = engine_.AddSubsystem(std::make_unique<PhysicsWorld>());
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
        Random::InitState(3);
        for (int i = 0; i < count; ++i) {
            GameObject* coin = GameObject::Create("Coin");
            coin->transform()->SetLocalScale(kCoinScale);
            coin->AddComponent<MeshRenderer>()->SetMesh("cylinder");
            if (hull) coin->AddComponent<MeshCollider>();
            else coin->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
            coins_.push_back(coin->AddComponent<Rigidbody>());
        }
        Drop();
    }
    // Every piece back into the air above a 4 x 4 patch, tumbling.
    void Drop() {
        for (Rigidbody* rb : coins_) {
            rb->transform()->SetPosition({Random::Range(-2.0f, 2.0f), Random::Range(1.0f, 4.0f), Random::Range(-2.0f, 2.0f)});
            rb->transform()->SetRotation(Quaternion::Euler(Random::Range(0.0f, 360.0f), 0, Random::Range(0.0f, 360.0f)));
            rb->SetVelocity(Vector3::zero);
            rb->SetAngularVelocity(Vector3::zero);
        }
        steps_ = 0;
    }
    void Step() {
        if (++steps_ > kStepsPerDrop) Drop();
        world_->FixedStep(kStep);
        world_->AfterFixedStep();
    }

private:
    Engine engine_;
    PhysicsWorld* world_ = nullptr;
    std::vector<Rigidbody*> coins_;
    int steps_ = 0;
};

void BM_DroppedPiecesStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Pile hulls(count, true);
    Pile boxes(count, false);
    using Clock = std::chrono::steady_clock;
    double hullSeconds = 0, boxSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        hulls.Step();
        auto t1 = Clock::now();
        boxes.Step();
        auto t2 = Clock::now();
        hullSeconds += std::chrono::duration<double>(t1 - t0).count();
        boxSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["hull_ms"] = hullSeconds / steps * 1e3;
    state.counters["box_ms"] = boxSeconds / steps * 1e3;
    state.counters["ratio"] = boxSeconds > 0 ? hullSeconds / boxSeconds : 0.0;
}
BENCHMARK(BM_DroppedPiecesStep)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
