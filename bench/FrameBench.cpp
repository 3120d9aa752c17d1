// Frame cost of the engine core: 10,000 objects, each with one component that updates.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/time/FrameLoop.h"

namespace {

// A typical small per-frame component: reads its transform and nudges a value.
class Drifter : public Behaviour {
public:
    void Update() override { phase += 0.01f; }
    float phase = 0;
};

class Idle : public Behaviour {};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    FrameLoop loop(engine);
    for (int i = 0; i < count; ++i) GameObject::Create("Drifter")->AddComponent<Drifter>();
    for (int i = 0; i < count; ++i) GameObject::Create("Idle")->AddComponent<Idle>();  // must cost nothing
    loop.StepHeadless(2);  // Start and list merges happen here, not in the measured frames

    long allocationsBefore = AllocationCount();
    for (auto _ : state) loop.StepHeadless(1);
    long allocations = AllocationCount() - allocationsBefore;

    state.counters["ns_per_update"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Baseline for the figure above: the same virtual Update over plain heap objects, with no
// engine around them. The ratio of the two is the engine's frame overhead.
void BM_BaselineVirtualLoop(benchmark::State& state) {
    struct Plain {
        virtual ~Plain() = default;
        virtual void Update() = 0;
        float phase = 0;
    };
    // Two types, so the compiler cannot turn the virtual call into an inlined one.
    struct Forward : Plain {
        void Update() override { phase += 0.01f; }
    };
    struct Backward : Plain {
        void Update() override { phase -= 0.01f; }
    };
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < count; ++i) {
        if (i % 2) objects.push_back(std::make_unique<Forward>());
        else objects.push_back(std::make_unique<Backward>());
    }
    for (auto _ : state)
        for (auto& o : objects) o->Update();
    state.counters["ns_per_update"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BaselineVirtualLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
