// The UI's draw path on a screen that does not change: laying out the canvases, building the
// quads, placing the models and particles of the canvas among them and handing all of it to
// the backend (null, then GL), with the heap allocations it makes per frame. The same frame
// without the UI is the baseline of the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GameWindow.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ParticleSystemManager.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/time/FrameLoop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace {

GameObject* Element(Transform* parent, const char* name, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return go;
}

// A shop's worth of window: a backdrop, a title and a balance, twelve buttons each with its
// frame, price and turning model, and confetti over it all.
void BuildShop(Material& model) {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
    root->AddComponent<CanvasScaler>();
    Transform* canvas = root->transform();
    Element(canvas, "Backdrop", {0, 0}, {1080, 1920})->AddComponent<Image>()->SetColor({0.1f, 0.1f, 0.2f, 0.9f});
    Element(canvas, "Title", {0, 800}, {900, 120})->AddComponent<Text>()->SetText("SKIN SHOP");
    Element(canvas, "Balance", {0, 680}, {900, 90})->AddComponent<Text>()->SetText("X 1250");
    for (int i = 0; i < 12; ++i) {
        GameObject* button = Element(canvas, "Item", {static_cast<float>(i % 3 - 1) * 320.0f, 420.0f - static_cast<float>(i / 3) * 330.0f},
                                     {300, 300});
        auto* back = button->AddComponent<Image>();
        back->SetSprite("panel");
        back->SetType(Image::Type::Sliced);
        GameObject* holder = GameObject::Create("Holder");
        holder->transform()->SetParent(button->transform(), false);
        holder->transform()->SetLocalScale(Vector3::one * 60.0f);
        auto* r = holder->AddComponent<MeshRenderer>();
        r->SetMesh("person");
        r->SetSharedMaterial(&model);
        Element(button->transform(), "Price", {0, -110}, {280, 60})->AddComponent<Text>()->SetText(std::to_string(100 * (i + 1)));
        Element(button->transform(), "Frame", {0, 0}, {310, 310})->AddComponent<Image>()->SetSprite("panel");
    }
    GameObject* confetti = GameObject::Create("Confetti");
    confetti->SetActive(false);
    confetti->transform()->SetParent(canvas, false);
    auto* ps = confetti->AddComponent<ParticleSystem>();
    ps->main.startSize = 20.0f;
    ps->main.startSpeed = 300.0f;
    ps->main.startLifetime = 1000.0f;
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts.push_back({0.0f, 150});
    ps->main.loop = false;
    confetti->AddComponent<ParticleSystemRenderer>();
    confetti->SetActive(true);
}

void UiFrame(benchmark::State& state, bool withUi, bool gl) {
    RegisterUiTypes();
    Engine engine;
    engine.AddSubsystem(std::make_unique<ParticleSystemManager>());
    auto* ui = engine.AddSubsystem(std::make_unique<UiSystem>());
    RenderSystem* render = nullptr;
    if (gl) {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        GameWindow::Options o;
        o.vsync = false;
        o.allowOffscreen = true;
        std::string error;
        auto window = GameWindow::Create(o, error);
        std::unique_ptr<GlRenderBackend> backend = window ? GlRenderBackend::Create(window.get(), error) : nullptr;
        if (!backend) {
            state.SkipWithError(("no GL window: " + error).c_str());
            return;
        }
        render = engine.AddSubsystem(std::make_unique<RenderSystem>(std::move(window), std::move(backend)));
    } else {
        render = engine.AddSubsystem(std::make_unique<RenderSystem>(std::make_unique<NullRenderBackend>(NullRenderBackend::DrawLists::Record)));
    }
    FrameLoop loop(engine);
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    Material model;
    model.SetColor({0.9f, 0.5f, 0.2f});
    if (withUi) BuildShop(model);
    loop.StepHeadless(30);  // glyphs rasterised, buffers sized

    using Clock = std::chrono::steady_clock;
    const long allocationsBefore = AllocationCount();
    double uiAndDraw = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ui->LateUpdate();  // what the frame's UI hook does
        render->EndOfFrame();
        uiAndDraw += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The GPU's own drawing (on a software GL, more CPU) is waited for outside the time.
        render->backend().Finish();
    }
    const long allocations = AllocationCount() - allocationsBefore;  // before the counters allocate
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["ui_and_draw_ms"] = uiAndDraw / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["quads"] = static_cast<double>(ui->drawList().quads.size());
    state.counters["canvas_models"] = static_cast<double>(ui->drawList().sceneObjects.size());
    state.counters["draw_calls"] = render->drawCalls();
}

void BM_UiShopWindowUnchanged(benchmark::State& state) { UiFrame(state, true, false); }
BENCHMARK(BM_UiShopWindowUnchanged)->Unit(benchmark::kMicrosecond);

// The baseline: the same frame's UI and draw hooks with nothing on the canvas.
void BM_UiBaselineNoCanvas(benchmark::State& state) { UiFrame(state, false, false); }
BENCHMARK(BM_UiBaselineNoCanvas)->Unit(benchmark::kMicrosecond);

// The same through the GL backend at 540 x 960 (the GL calls' CPU time is in the figure).
void BM_UiShopWindowUnchangedGl(benchmark::State& state) { UiFrame(state, true, true); }
BENCHMARK(BM_UiShopWindowUnchangedGl)->Unit(benchmark::kMicrosecond);
void BM_UiBaselineNoCanvasGl(benchmark::State& state) { UiFrame(state, false, true); }
BENCHMARK(BM_UiBaselineNoCanvasGl)->Unit(benchmark::kMicrosecond);

}  // namespace
