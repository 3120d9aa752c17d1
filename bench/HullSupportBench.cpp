// Support queries on a hull collider (the point furthest along a direction; GJK and EPA ask for
// many per contact): the engine's table by direction against Bullet's own pass over every
// corner, in the same run, on the coin's glow globe (146 corners) and on a box's 8 (which both
// answer by the pass). Directions are random, as the queries of many contacts mixed together.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/DirectionTableHullShape.h"

namespace {

std::vector<Vector3> Globe() {
    std::vector<Vector3> out;
    for (int a = 0; a <= 10; ++a)
        for (int s = 0; s < 16; ++s) {
            if ((a == 0 || a == 10) && s > 0) continue;
            const float theta = 3.14159265f * a / 10, phi = 6.2831853f * s / 16;
            out.push_back({0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta), 0.5f * std::sin(theta) * std::sin(phi)});
        }
    return out;
}

std::vector<Vector3> Box() {
    std::vector<Vector3> out;
    for (int i = 0; i < 8; ++i) out.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    return out;
}

void Run(benchmark::State& state, const btConvexShape& shape) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<btVector3> directions(4096);
    for (btVector3& d : directions) d = btVector3(u(rng), u(rng), u(rng));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shape.localGetSupportVertexWithoutMarginNonVirtual(directions[i]));
        i = (i + 1) & 4095;
    }
}

void BM_HullSupport(benchmark::State& state) {
    const std::vector<Vector3> corners = state.range(0) == 0 ? Globe() : Box();
    const Vector3 scale{0.29f, 0.29f, 0.29f};
    if (state.range(1) == 1) {
        Run(state, DirectionTableHullShape(corners, scale));
        return;
    }
    btConvexHullShape plain;  // the baseline: Bullet's hull of the same scaled corners
    for (const Vector3& c : corners) plain.addPoint(btVector3(c.x * scale.x, c.y * scale.y, c.z * scale.z), false);
    plain.recalcLocalAabb();
    Run(state, plain);
}
// Args: (0 globe | 1 box, 0 Bullet's hull | 1 table)
BENCHMARK(BM_HullSupport)->ArgNames({"box", "table"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

}  // namespace
