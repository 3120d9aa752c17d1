/*
 * Sets up rendering for an engine: it checks the options, builds either a headless RenderSystem or
 * one with a window and GL backend, then connects pointer input and world-to-screen projection to
 * the UI. A failure before the RenderSystem is added returns false and leaves the engine without
 * one, so a later call can try again.
 */
#include "platform/render/RenderStart.h"

#include <memory>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/render/GameWindow.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/PngFile.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

bool StartRenderer(Engine& engine, const RenderStartOptions& options, std::string& error) {
    if (engine.GetSubsystem<RenderSystem>()) {
        error = "the renderer is already started";
        return false;
    }
    int width = 0, height = 0;
    // Parsed ahead of the branch because the headless RenderSystem needs a size too.
    if (!GameWindow::ParseSize(options.windowSize, width, height)) {
        error = "window size '" + options.windowSize + "' is not WIDTHxHEIGHT (for example 540x960)";
        return false;
    }
    RenderSystem* rs = nullptr;
    if (options.headless) {
        rs = engine.AddSubsystem(std::make_unique<RenderSystem>(std::make_unique<NullRenderBackend>(), width, height));
    } else {
        GameWindow::Options w;
        w.width = width;
        w.height = height;
        w.title = options.title;
        w.vsync = options.vsync;
        // A requested screenshot also permits offscreen drawing, so it can be taken on a machine
        // without a display.
        w.allowOffscreen = options.allowOffscreen || !options.screenshotPath.empty();
        std::unique_ptr<GameWindow> window = GameWindow::Create(w, error);
        if (!window) return false;
        if (window->offscreen()) Debug::Log("renderer: no display; drawing offscreen (" + window->videoDriver() + ")");
        if (!options.iconPath.empty()) {
            std::vector<uint8_t> rgba;
            int iconWidth = 0, iconHeight = 0;
            // Icon problems go to a separate string and end as a warning, so they neither stop the
            // start nor touch `error`. Either side may be at most 1024 pixels.
            std::string why;
            if (!PngFile::Read(options.iconPath, rgba, iconWidth, iconHeight, why, 1024) ||
                !window->SetIcon(rgba, iconWidth, iconHeight, why))
                Debug::LogWarning("renderer: the window has no icon: " + why);
        }
        // The backend gets a plain pointer to the window. Moving the unique_ptr below changes the
        // owner, not the window's address, so that pointer stays valid.
        std::unique_ptr<GlRenderBackend> gl = GlRenderBackend::Create(window.get(), error);
        if (!gl) return false;
        rs = engine.AddSubsystem(std::make_unique<RenderSystem>(std::move(window), std::move(gl)));
    }
    if (GameWindow* window = rs->window()) {
        // The one pointer goes to the UI's event system, found at each event (it may come later).
        window->onPointer = [](const PointerEvent& e) {
            UiSystem* ui = UiSystem::Current();
            // Without a UI the event is dropped, not queued.
            if (!ui) return;
            switch (e.kind) {
                case PointerEvent::Kind::Down: ui->eventSystem().PointerDown(e.position); break;
                case PointerEvent::Kind::Drag: ui->eventSystem().PointerMove(e.position); break;
                case PointerEvent::Kind::Up: ui->eventSystem().PointerUp(e.position); break;
            }
        };
    }
    // Unlike the pointer handler, this looks for the UI just once, so the UiSystem has to exist
    // before this call to receive the projection.
    if (UiSystem* ui = UiSystem::Current()) {
        // World-space canvases (health bars on a canvas) project through the main camera.
        ui->SetWorldToScreen([](const Vector3& world, Vector2& screen) {
            Camera* cam = Camera::main();
            if (!cam) return false;
            const Vector3 p = cam->WorldToScreenPoint(world);
            screen = {p.x, p.y};
            // False for a point not in front of the camera. `screen` is filled in even then, so
            // the result must be checked before using it.
            return p.z > 0;
        });
    }
    rs->SyncScreen();
    rs->SetScreenshotFolder(options.screenshotFolder);
    if (!options.screenshotPath.empty()) rs->ScheduleScreenshot(options.screenshotPath, options.screenshotFrame);
    return true;
}
