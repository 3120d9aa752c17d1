// Frame cost of a dressed stage: 200 crowd members walking among 20 cars driving their
// routes (every loop mode, kinematic bodies with their detectors) and 50 props (blinking
// lamps and signs, spinners, swinging signs, spinning coins), against the same crowd on an
// empty stage in the same run. The cars drive streets beside the crowd, as in the levels, so
// no member dies; the "members" counter shows the crowd is whole at the end.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "bench/CrowdStage.h"
#include "level/LevelController.h"
#include "objects/Coin.h"
#include "objects/LightBlinking.h"
#include "objects/MoveBetweenPoints.h"
#include "objects/MoveTrigger.h"
#include "objects/ObjectBlinking.h"
#include "objects/QuaternionRotate.h"
#include "objects/Rotate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenManager.h"

namespace {

using bench::CrowdStage;
using bench::What;

constexpr int kCrowd = 200;
// Car i takes loop mode i % 4, so a multiple of four gives every mode the same number of cars:
// here five each.
constexpr int kCars = 20;
constexpr int kPropsOfEachKind = 10;  // five kinds: 50 props

// The position is set after the parenting, so "at" is a place on the stage for a child too, not an
// offset from its parent: callers repeat the parent's x in it.
GameObject* Make(const std::string& name, const Vector3& at, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetPosition(at);
    return go;
}

// A kinematic body without gravity goes only where it is moved, so the route or spinner that holds
// it decides its path and contacts do not push it off.
Rigidbody* KinematicBox(GameObject* go, const Vector3& size) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return rb;
}

// Even cars get a street at positive x, odd ones at negative x, each pair 2.5 further out. Car 5
// has side -1 and i / 2 = 2, so x = -(15 + 5) = -20; car 19, the last, drives at -37.5.
void AddCar(int i) {
    const MoveBetweenPoints::Loop modes[] = {MoveBetweenPoints::Loop::PingPong, MoveBetweenPoints::Loop::Circle,
                                             MoveBetweenPoints::Loop::Repeat, MoveBetweenPoints::Loop::None};
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    const float x = side * (15.0f + 2.5f * static_cast<float>(i / 2));
    GameObject* root = Make("Route " + std::to_string(i), {x, 0, 0});
    // Inactive until the mode, body, trigger and points are all in place, so the route is first
    // switched on complete.
    root->SetActive(false);
    auto* route = root->AddComponent<MoveBetweenPoints>();
    route->LoopMode = modes[i % 4];
    route->m_lookAtPoint = true;
    route->m_moveTime = 3.0f;
    GameObject* body = Make("Body", {x, 0.7f, -40}, root);
    route->m_movedRigidbogy = Ref<Rigidbody>(KinematicBox(body, {1.8f, 1.3f, 4.0f}));
    route->m_moveTriggers.emplace_back(body->AddComponent<MoveTrigger>());
    // A long leg of 80 along the street, then a short one of 2 outwards, away from the crowd. The
    // body starts exactly on the first point.
    for (const Vector3& p : {Vector3(x, 0.7f, -40), Vector3(x, 0.7f, 40), Vector3(x + side * 2.0f, 0.7f, 40)})
        route->m_movePoints.emplace_back(Make("Point", p, root));
    root->SetActive(true);
}

// Each kind stands in its own column along z: coins at x = -6, lamps at -8, signs at 8, spinners
// at -10, swinging signs at 10. With ten per kind, z runs from -40 to 32 in steps of 8.
void AddProps(int perKind) {
    for (int i = 0; i < perKind; ++i) {
        const float z = -40.0f + 8.0f * static_cast<float>(i);
        GameObject* lamp = Make("Lamp", {-8, 4, z});
        lamp->SetActive(false);
        lamp->AddComponent<MeshRenderer>();
        lamp->AddComponent<LightBlinking>()->m_blinlinkChance = 1.0f;
        lamp->SetActive(true);

        GameObject* sign = Make("Sign", {8, 3, z});
        sign->SetActive(false);
        auto* blink = sign->AddComponent<ObjectBlinking>();
        for (int k = 0; k < 2; ++k) blink->m_objects.emplace_back(Make("Letters", {8, 3.0f - 0.5f * static_cast<float>(k), z}, sign));
        sign->SetActive(true);

        GameObject* spinner = Make("Spinner", {-10, 1, z});
        spinner->SetActive(false);
        auto* spin = spinner->AddComponent<Rotate>();
        spin->RotateY = 3.0f;
        // The arm's centre is 1.2 from the spinner and its box is 2.4 long, so one end lies on the
        // pivot and the other sweeps a circle of radius 2.4 around it.
        GameObject* arm = Make("Arm", {-10, 1, z + 1.2f}, spinner);
        spin->m_movedRigidbogy = Ref<Rigidbody>(KinematicBox(arm, {0.25f, 0.25f, 2.4f}));
        spin->m_moveTriggers.emplace_back(arm->AddComponent<MoveTrigger>());
        spinner->SetActive(true);

        GameObject* swing = Make("Swing", {10, 3.5f, z});
        auto* q = swing->AddComponent<QuaternionRotate>();
        q->setDirectionRotation = QuaternionRotate::directionRotation::fwdZ;
        q->angle = 18;
        q->speed = 2.2f;

        GameObject* coin = Make("Coin", {-6, 0, z});
        coin->SetActive(false);
        auto* trigger = coin->AddComponent<SphereCollider>();
        trigger->SetIsTrigger(true);
        auto* c = coin->AddComponent<Coin>();
        c->m_coinObject = Ref<GameObject>(Make("Disc", {-6, 0.9f, z}, coin));
        c->RotateY = 3.0f;
        coin->SetActive(true);
    }
}

// Zero cars and zero props skip both building loops, so the baseline takes the same path as the
// loaded stage and differs only in what stands on it.
void RunStage(benchmark::State& state, int cars, int propsPerKind) {
    CrowdStage stage(What::Crowd, kCrowd);
    // Added in every run, the baseline included, so its own cost does not count as a difference
    // between them.
    stage.engine().AddSubsystem(std::make_unique<TweenManager>());
    for (int i = 0; i < cars; ++i) AddCar(i);
    AddProps(propsPerKind);
    // Comes after the cars and props are built, so the preparation runs on the full stage.
    stage.Prepare(true, false);
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        stage.Frame();
        allocations += AllocationCount() - before;
        // The reformation is kept out of the clock, and also out of the allocation count, which
        // was closed on the line before.
        state.PauseTiming();
        stage.Reformation();
        state.ResumeTiming();
    }
    // An average over all frames, so a rare allocation shows as a fraction: 5 in 1000 frames give
    // 0.005.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["members"] = static_cast<double>(LevelController::m_followers.size());
    state.counters["pairs"] = stage.touchingPairs();
}

// 200 members walking among 20 cars and 50 props; then the cars alone and the props alone.
void BM_TrafficFrame(benchmark::State& state) {
    // The second argument is the total number of props, shared among the five kinds: 50 gives 10
    // of each. The division drops a remainder, so totals should be multiples of five.
    RunStage(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)) / 5);
}
BENCHMARK(BM_TrafficFrame)
    ->ArgNames({"cars", "props"})
    ->Args({kCars, 5 * kPropsOfEachKind})
    ->Args({kCars, 0})
    ->Args({0, 5 * kPropsOfEachKind})
    ->Unit(benchmark::kMillisecond);

// The same 200 members walking on an empty stage.
void BM_TrafficBaselineCrowd(benchmark::State& state) { RunStage(state, 0, 0); }
BENCHMARK(BM_TrafficBaselineCrowd)->Unit(benchmark::kMillisecond);

}  // namespace
