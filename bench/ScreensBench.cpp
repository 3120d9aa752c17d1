// The game's own screens over a walking crowd of 200: the shipped scene (its level, HUD and
// windows) with 200 more people walking in front of the camera. Timed per frame: the whole
// headless frame, and the UI's work alone (laying out the HUD and a window, building their
// quads and canvas models, handing them with the crowd to the null backend). The baseline
// of the same run is the same scene with the screens switched off. Nothing on the screen
// changes while it is timed (the game-over countdown has run out, the shop's selected model
// turns in place), so a frame must allocate nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/AllocationCounter.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/time/FrameLoop.h"
#include "platform/ui/UiSystem.h"
#include "progress/Stats.h"
#include "services/ADs.h"
#include "ui/GameUI.h"
#include "ui/UIProc.h"
#include "ui/WndGameOver.h"
#include "ui/WndShopMenu.h"

namespace {

constexpr int kCrowd = 200;
constexpr int kSettleFrames = 600;  // ten seconds: the countdown out, every effect over

enum class Screen { None, HudAndMenu, HudAndGameOver, HudAndShop };

std::filesystem::path ContentDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// People of the shipped person model walking in place on a grid in front of the camera.
void Crowd(AssetDatabase& content) {
    auto* walk = dynamic_cast<AnimatorController*>(content.Load("@animators/person"));
    for (int i = 0; i < kCrowd; ++i) {
        GameObject* person = GameObject::Create("Member");
        person->transform()->SetPosition(Vector3(static_cast<float>(i % 20 - 10) * 0.7f, 0.0f, 8.0f + static_cast<float>(i / 20) * 0.7f));
        auto* animator = person->AddComponent<Animator>();
        animator->SetController(Ref<AnimatorController>(walk));
        animator->SetBool("Move", true);
        person->AddComponent<SkinnedMeshRenderer>();
    }
}

void ScreensFrame(benchmark::State& state, Screen screen) {
    Debug::SetConsoleOutput(false);
    Stats::Reset();
    ADs::Reset();
    RegisterProgramTypes();
    Engine engine;
    UiSystem* ui = AddGameSystems(engine);
    AssetDatabase* content = AddGameContent(engine, ContentDir().string());
    auto* render = engine.AddSubsystem(std::make_unique<RenderSystem>(std::make_unique<NullRenderBackend>()));
    FrameLoop loop(engine);
    if (!content->LoadScene("scenes/main")) {
        state.SkipWithError(content->FirstErrorText().c_str());
        return;
    }
    Crowd(*content);
    UIProc* screens = UIProc::Instance();
    if (screen == Screen::None) screens->gameObject()->SetActive(false);
    loop.StepHeadless(2);
    if (screen == Screen::HudAndGameOver) {
        screens->ShowMainMenu(false);
        screens->ShowGameOver(true, 3);
    } else if (screen == Screen::HudAndShop) {
        screens->m_wndShop->Show(true);
    }
    loop.StepHeadless(kSettleFrames);

    using Clock = std::chrono::steady_clock;
    double frameMs = 0, uiAndDrawMs = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        const auto start = Clock::now();
        loop.StepHeadless(1);
        frameMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        allocations += AllocationCount() - before;
        // The UI's own hook and the drawing once more, timed alone (their cost in the frame).
        const auto drawn = Clock::now();
        ui->LateUpdate();
        render->EndOfFrame();
        uiAndDrawMs += std::chrono::duration<double, std::milli>(Clock::now() - drawn).count();
    }
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["frame_ms"] = frameMs / frames;
    state.counters["ui_and_draw_ms"] = uiAndDrawMs / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["quads"] = static_cast<double>(ui->drawList().quads.size());
    state.counters["canvas_models"] = static_cast<double>(ui->drawList().sceneObjects.size());
    Stats::Reset();
    ADs::Reset();
    Game::ResetClassState();
    Debug::SetConsoleOutput(true);
}

// The baseline: the scene and the crowd, the screens switched off.
void BM_ScreensBaselineCrowdOnly(benchmark::State& state) { ScreensFrame(state, Screen::None); }
BENCHMARK(BM_ScreensBaselineCrowdOnly)->Unit(benchmark::kMicrosecond);

void BM_ScreensHudAndMainMenu(benchmark::State& state) { ScreensFrame(state, Screen::HudAndMenu); }
BENCHMARK(BM_ScreensHudAndMainMenu)->Unit(benchmark::kMicrosecond);

void BM_ScreensHudAndGameOver(benchmark::State& state) { ScreensFrame(state, Screen::HudAndGameOver); }
BENCHMARK(BM_ScreensHudAndGameOver)->Unit(benchmark::kMicrosecond);

// Twelve turning models on the canvas as well.
void BM_ScreensHudAndShop(benchmark::State& state) { ScreensFrame(state, Screen::HudAndShop); }
BENCHMARK(BM_ScreensHudAndShop)->Unit(benchmark::kMicrosecond);

}  // namespace
