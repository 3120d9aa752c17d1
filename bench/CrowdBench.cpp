// Frame cost of the player's crowd on a flat stage: whole headless frames (update, animation,
// physics steps) with 50, 200 and 1,000 members, the stick held in one direction or released,
// next to baselines in the same run: an empty stage, and the same physics bodies (with and
// without the members' animators) but no Follower logic.
//
// The stage and its crowd are bench/CrowdStage.h: members made as the member template makes
// them, packed on a hex grid (the "spacing" counter), and put back in formation after every
// walking frame outside the timed part, so every timed frame is a walking frame of the whole
// crowd. The "members" counter reports the crowd left at the end. The BM_CrowdPart entries
// time pieces of the Follower logic alone, to show where a frame's time goes.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/CrowdStage.h"
#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

namespace {

using bench::CrowdStage;
using bench::What;

void RunFrames(benchmark::State& state, What what) {
    const int count = static_cast<int>(state.range(0));
    const bool walking = state.range(1) != 0;
    CrowdStage stage(what, count);
    const bool driven = walking && (what == What::Bodies || what == What::AnimatedBodies);
    stage.Prepare(walking, driven);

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
    CrowdStage stage(What::Crowd, count);
    stage.Prepare(walking, false);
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
