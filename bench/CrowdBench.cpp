// Frame cost of the player's crowd on a flat stage: whole headless frames (update, animation,
// physics steps) with 50, 200 and 1,000 members, the stick held in one direction or released,
// next to baselines in the same run: an empty stage, and the same physics bodies (with and
// without the members' animators) but no Follower logic.
//
// Members are made in code the way the member template is: tag "Follower", a 40 kg capsule
// body with rotation frozen, a SkinChange, a first child with the animator of the shipped
// person controller; they join through LevelController::AddingHumanInCrowd, the first one
// (at the origin) being the leader. A JoysctikHandler in the scene turns the stick into
// LevelController::CrowdMove / CrowdIdle every frame, as in the game.
//
// The crowd stands packed on a hex grid around the leader (0.62 apart; for 1,000 a little
// closer, so the outermost stays within 9.8: the "spacing" counter). A member further than 10 from the
// leader (idle) or from the member nearest the target (walking; the origin with no level
// running) dies, so a packed crowd of 1,000 only just fits. Walking, the crowd would leave that
// layout within a few frames, so after every walking frame it is put back in formation, with
// its velocities kept, outside the timed part: every timed frame is a walking frame of the
// whole crowd. The "members" counter reports the crowd left at the end. The BM_CrowdPart
// entries time pieces of the Follower logic alone, to show where a frame's time goes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/ClassState.h"
#include "combat/Skin.h"
#include "combat/SkinChange.h"
#include "crowd/Follower.h"
#include "crowd/JoysctikHandler.h"
#include "level/LevelController.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorManager.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/FrameLoop.h"
#include "progress/Stats.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"

namespace {

constexpr float kSpacing = 0.62f;      // capsules of radius 0.3, just apart
constexpr float kMaxRadius = 9.8f;     // inside the 10 m the crowd rules allow
constexpr int kWarmupFrames = 90;      // past Start, the joining Invokes and the first contacts

enum class What { Empty, Bodies, AnimatedBodies, Crowd };

std::filesystem::path ContentDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// The `count` points of a hex grid nearest the origin, the origin first, scaled so the
// outermost stays within kMaxRadius.
std::vector<Vector3> Formation(int count, float& spacing) {
    std::vector<Vector3> unit;
    const int rings = static_cast<int>(std::sqrt(static_cast<float>(count))) + 4;
    for (int r = -rings; r <= rings; ++r)
        for (int q = -rings; q <= rings; ++q) {
            const float x = static_cast<float>(q) + 0.5f * static_cast<float>(r);
            const float z = static_cast<float>(r) * 0.8660254f;
            unit.emplace_back(x, 0.0f, z);
        }
    std::stable_sort(unit.begin(), unit.end(),
                     [](const Vector3& a, const Vector3& b) { return a.sqrMagnitude() < b.sqrMagnitude(); });
    unit.resize(static_cast<size_t>(count));
    if (unit.empty()) {  // the empty-frame baseline
        spacing = kSpacing;
        return unit;
    }
    const float outer = std::sqrt(unit.back().sqrMagnitude());
    spacing = outer > 0.0f ? std::min(kSpacing, kMaxRadius / outer) : kSpacing;
    for (Vector3& p : unit) p = p * spacing;
    return unit;
}

// A fresh engine with physics, animation and the shipped person controller, a wide floor on
// the walkable layer, the stick, and `count` members (or stand-ins) in formation.
class Stage {
public:
    Stage(What what, int count) : loop_(engine_) {
        Debug::SetConsoleOutput(false);
        ResetGameClassState();
        world_ = engine_.AddSubsystem(std::make_unique<PhysicsWorld>());
        engine_.AddSubsystem(std::make_unique<AnimatorManager>());
        auto* content = engine_.AddSubsystem(std::make_unique<AssetDatabase>(ContentDir().string()));
        RegisterAnimationAssetKinds(*content);
        person_ = dynamic_cast<AnimatorController*>(content->Load("@animators/person"));
        Random::InitState(7);

        GameObject* ground = GameObject::Create("Ground");
        ground->layer = LayerMask::NameToLayer("Raycast");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        stick_ = GameObject::Create("Joystick")->AddComponent<JoysctikHandler>();

        if (what == What::Empty) count = 0;
        formation_ = Formation(count, spacing_);
        for (const Vector3& p : formation_) {
            GameObject* go = Body(p, what != What::Bodies);
            if (what == What::Crowd) {
                Follower* f = go->AddComponent<Follower>();
                f->Init();
                LevelController::AddingHumanInCrowd(f);
            }
        }
    }
    ~Stage() {
        ResetGameClassState();
        Debug::SetConsoleOutput(true);
    }

    // Stick held straight up the screen (PointerDownAt on the stick, then a drag), or released.
    void HoldStick(bool held) {
        JoysctikHandler::Reset();
        if (!held) return;
        stick_->PointerDownAt(Vector2(0, 0));
        JoysctikHandler::Input = Vector2(0.0f, 1.0f);  // what the drag leaves, without a screen to measure
    }

    void Frame() { loop_.StepHeadless(1); }

    // Back in formation, velocities kept; nothing of this is left for the next frame to do.
    void Reformation() {
        for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->transform()->SetPosition(formation_[i]);
        world_->SyncTransforms();
    }

    // The stand-ins' share of a walking frame: the velocity the crowd step would give.
    void DriveBodies() {
        for (Rigidbody* rb : bodies_) rb->SetVelocity(Vector3(0.0f, 0.0f, 7.0f));
    }

    Engine& engine() { return engine_; }
    float spacing() const { return spacing_; }
    int bodies() const { return static_cast<int>(bodies_.size()); }
    int touchingPairs() const { return world_->touchingPairCount(); }
    const std::vector<GameObject*>& members() const { return members_; }

private:
    GameObject* Body(const Vector3& pos, bool animated) {
        GameObject* go = GameObject::Create("Member");
        go->tag = "Follower";
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(40.0f);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        rb->SetDrag(10.0f);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        go->AddComponent<SkinChange>();
        if (animated) {
            GameObject* model = GameObject::Create("Model");
            model->transform()->SetParent(go->transform(), false);
            model->AddComponent<Animator>()->SetController(Ref<AnimatorController>(person_));
        }
        bodies_.push_back(rb);
        members_.push_back(go);
        return go;
    }

    Engine engine_;
    FrameLoop loop_;
    PhysicsWorld* world_ = nullptr;
    JoysctikHandler* stick_ = nullptr;
    AnimatorController* person_ = nullptr;
    std::vector<Vector3> formation_;
    std::vector<Rigidbody*> bodies_;
    std::vector<GameObject*> members_;
    float spacing_ = kSpacing;
};

// The stick set and kWarmupFrames run in the state to be measured.
void Prepare(Stage& stage, bool walking, bool driven) {
    stage.HoldStick(walking);
    for (int i = 0; i < kWarmupFrames; ++i) {
        if (driven) stage.DriveBodies();
        stage.Frame();
        if (walking) stage.Reformation();
    }
}

void RunFrames(benchmark::State& state, What what) {
    const int count = static_cast<int>(state.range(0));
    const bool walking = state.range(1) != 0;
    Stage stage(what, count);
    const bool driven = walking && (what == What::Bodies || what == What::AnimatedBodies);
    Prepare(stage, walking, driven);

    const double fixedBefore = stage.engine().clock().fixedTime;
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        if (driven) stage.DriveBodies();
        stage.Frame();
        allocations += AllocationCount() - before;
        if (walking) {
            state.PauseTiming();
            stage.Reformation();
            state.ResumeTiming();
        }
    }
    const double frames = static_cast<double>(state.iterations());
    const double steps = (stage.engine().clock().fixedTime - fixedBefore) / stage.engine().clock().fixedDeltaTime;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["steps_per_frame"] = steps / frames;
    state.counters["bodies"] = stage.bodies();
    state.counters["pairs"] = stage.touchingPairs();
    if (what == What::Crowd) state.counters["members"] = static_cast<double>(LevelController::m_followers.size());
    state.counters["spacing"] = stage.spacing();
}

// Breakdown of the Follower logic, on a crowd prepared as above but with no frames run while
// measuring, so every iteration sees the same crowd.
enum class Piece { CrowdStep, LagCheck, GroundProbes };

void RunPiece(benchmark::State& state, Piece piece) {
    const int count = static_cast<int>(state.range(0));
    const bool walking = state.range(1) != 0;
    Stage stage(What::Crowd, count);
    Prepare(stage, walking, false);
    const int layer = static_cast<int>(LayerMask::GetMask({"Raycast"}));
    long allocations = 0;
    float sink = 0.0f;
    for (auto _ : state) {
        const long before = AllocationCount();
        switch (piece) {
            case Piece::CrowdStep:  // what the stick's Update does once a frame
                if (walking)
                    LevelController::CrowdMove(Vector2(0.0f, 1.0f));
                else
                    LevelController::CrowdIdle();
                break;
            case Piece::LagCheck:  // the walking step's check of every member
                for (GameObject* m : stage.members()) sink += LevelController::DistanceToFirstFollower(m);
                break;
            case Piece::GroundProbes:  // the walking step's two rays down per member
                for (GameObject* m : stage.members()) {
                    const Vector3 pos = m->transform()->position();
                    RaycastHit hit;
                    if (Physics::Raycast(pos, Vector3::down, hit, Mathf::Infinity, layer)) sink += hit.distance;
                    if (Physics::Raycast(pos, Vector3::down, hit, Mathf::Infinity, Physics::AllLayers)) sink += hit.distance;
                }
                break;
        }
        allocations += AllocationCount() - before;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["members"] = static_cast<double>(LevelController::m_followers.size());
}

void CrowdArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"n", "walking"});
    for (int walking : {1, 0})
        for (int n : {50, 200, 1000}) b->Args({n, walking});
    b->Unit(benchmark::kMillisecond);
}

// The game's crowd: Follower logic, animators, physics.
void BM_CrowdFrame(benchmark::State& state) { RunFrames(state, What::Crowd); }
BENCHMARK(BM_CrowdFrame)->Apply(CrowdArgs);

// The same bodies with animators, no Follower: walking, the harness sets the velocity.
void BM_CrowdBaselineAnimatedBodies(benchmark::State& state) { RunFrames(state, What::AnimatedBodies); }
BENCHMARK(BM_CrowdBaselineAnimatedBodies)->Apply(CrowdArgs);

// The same bodies alone: physics and the engine's frame.
void BM_CrowdBaselineBodies(benchmark::State& state) { RunFrames(state, What::Bodies); }
BENCHMARK(BM_CrowdBaselineBodies)->Apply(CrowdArgs);

// The stage without anyone on it.
void BM_CrowdBaselineEmptyFrame(benchmark::State& state) { RunFrames(state, What::Empty); }
BENCHMARK(BM_CrowdBaselineEmptyFrame)->Args({0, 0})->ArgNames({"n", "walking"})->Unit(benchmark::kMillisecond);

void PieceArgs(benchmark::internal::Benchmark* b, bool idleToo) {
    b->ArgNames({"n", "walking"});
    for (int walking : {1, 0}) {
        if (!walking && !idleToo) continue;
        for (int n : {50, 200, 1000}) b->Args({n, walking});
    }
    b->Unit(benchmark::kMillisecond);
}

// Breakdown: CrowdMove / CrowdIdle alone, no frame around it.
void BM_CrowdPartStep(benchmark::State& state) { RunPiece(state, Piece::CrowdStep); }
BENCHMARK(BM_CrowdPartStep)->Apply([](benchmark::internal::Benchmark* b) { PieceArgs(b, true); });

// Breakdown: the walking step's lag check (distance to the member nearest the target) for all.
void BM_CrowdPartLagCheck(benchmark::State& state) { RunPiece(state, Piece::LagCheck); }
BENCHMARK(BM_CrowdPartLagCheck)->Apply([](benchmark::internal::Benchmark* b) { PieceArgs(b, false); });

// Breakdown: the walking step's ground probes for all.
void BM_CrowdPartGroundProbes(benchmark::State& state) { RunPiece(state, Piece::GroundProbes); }
BENCHMARK(BM_CrowdPartGroundProbes)->Apply([](benchmark::internal::Benchmark* b) { PieceArgs(b, false); });

}  // namespace
