// Draw submission of the renderer: CPU time of culling, batching and the GL calls for a
// crowd on screen at 540 x 960, and the draw calls it takes. Runs on SDL's offscreen driver
// (or the display of a virtual X server); skipped with a message where no GL context can be had.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GameWindow.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/time/FrameLoop.h"

namespace {

// A level's worth of view: a camera behind and above the crowd, the ground, and `people`
// posed people in two colours packed in front of it.
void RenderFrame(benchmark::State& state, int people, bool instancing) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    FrameLoop loop(engine);
    GameWindow::Options o;
    o.width = 540;
    o.height = 960;
    o.vsync = false;
    o.allowOffscreen = true;
    std::string error;
    auto window = GameWindow::Create(o, error);
    std::unique_ptr<GlRenderBackend> gl = window ? GlRenderBackend::Create(window.get(), error) : nullptr;
    if (!gl) {
        state.SkipWithError(("no GL window: " + error).c_str());
        return;
    }
    gl->SetInstancing(instancing);
    auto* render = engine.AddSubsystem(std::make_unique<RenderSystem>(std::move(window), std::move(gl)));

    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 14, -16});
    cam->transform()->LookAt({0, 0, 6});
    cam->AddComponent<Camera>()->SetBackgroundColor({0.55f, 0.8f, 1.0f});
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, -30, 0});
    Material ground, red, blue;
    ground.SetColor({0.36f, 0.64f, 0.29f});
    red.SetColor({0.94f, 0.29f, 0.12f});
    blue.SetColor({0.2f, 0.45f, 1.0f});
    auto* plane = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
    plane->SetMesh("plane");
    plane->SetSharedMaterial(&ground);
    plane->transform()->SetLocalScale({6, 1, 6});
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(people)))));
    const float spacing = 20.0f / static_cast<float>(side);
    for (int i = 0; i < people; ++i) {
        GameObject* p = GameObject::Create("Person");
        p->transform()->SetPosition({(static_cast<float>(i % side) - side * 0.5f) * spacing, 0, static_cast<float>(i / side) * spacing});
        p->transform()->SetLocalScale(Vector3::one * std::min(1.0f, spacing));
        p->AddComponent<SkinnedMeshRenderer>()->SetSharedMaterial(i % 2 ? &red : &blue);
    }
    loop.StepHeadless(3);  // buffers sized, meshes uploaded

    long allocationsBefore = AllocationCount();
    double build = 0, submit = 0;
    for (auto _ : state) {
        loop.StepHeadless(1);
        // Draw submission is building the list plus the GL calls; the GPU's own drawing (on a
        // software GL, more CPU) is waited for outside the measured time.
        build += render->lastBuildMilliseconds();
        submit += render->lastSubmitMilliseconds();
        state.SetIterationTime((render->lastBuildMilliseconds() + render->lastSubmitMilliseconds()) / 1000.0);
        render->backend().Finish();
    }
    const long allocations = AllocationCount() - allocationsBefore;
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["build_ms"] = build / frames;
    state.counters["gl_calls_ms"] = submit / frames;
    state.counters["draw_calls"] = render->drawCalls();
    state.counters["people"] = people;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_RenderSubmit(benchmark::State& state) { RenderFrame(state, static_cast<int>(state.range(0)), true); }
// Arg 0 is the baseline: the frame with nothing but the ground.
BENCHMARK(BM_RenderSubmit)->Arg(0)->Arg(50)->Arg(200)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The baseline instancing saves: the same crowd with one draw call per part of each person.
void BM_RenderSubmitOneDrawPerPart(benchmark::State& state) { RenderFrame(state, static_cast<int>(state.range(0)), false); }
BENCHMARK(BM_RenderSubmitOneDrawPerPart)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
