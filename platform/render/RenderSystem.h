#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/render/DrawEmitter.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderSettings.h"

class Camera;
class GameWindow;
class Light;
class RenderBackend;
class Renderer;
struct UiDrawList;
struct UiSceneObject;

// The renderer of the engine. After every LateUpdate it poses the people (so held weapons
// follow the hands); at the end of the frame it works out which renderers each camera sees
// (isVisible), builds the frame's draw list with one instanced batch per mesh, program and
// pass, hands it to the backend with the UI on top (the renderers under screen-space canvases
// drawn in their places among the UI's elements), takes the screenshots that are due and
// presents the window. Headless it moves the held weapons, works out visibility only for the
// renderers whose isVisible someone reads (Renderer::WatchVisibility), and builds the draw
// list only for a backend that wants one (RenderBackend::wantsDrawList).
class RenderSystem final : public EngineSubsystem {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    // Headless, or any backend without a window: the screen is width x height pixels.
    RenderSystem(std::unique_ptr<RenderBackend> backend, int width = kDefaultWidth, int height = kDefaultHeight);
    // Drawing into a window (the backend draws with the window's GL context).
    RenderSystem(std::unique_ptr<GameWindow> window, std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;

    void LateUpdate() override;
    void EndOfFrame() override;

    // Window events: pointer events go to the window's onPointer; F12 takes a screenshot.
    // False (and the engine asked to quit) when the player closed the window or pressed Esc.
    bool PumpEvents();

    void Add(Renderer* renderer);
    void Remove(Renderer* renderer);
    void Add(Camera* camera);
    void Remove(Camera* camera);
    void Add(Light* light);
    void Remove(Light* light);
    // Starts keeping the renderer's visibility up in frames nobody draws (Renderer::isVisible
    // calls it). Its visibility now: as the last frame's views saw it, else `lastKnown` when
    // that frame worked it out already or the renderer joined since.
    bool Watch(Renderer* renderer, bool lastKnown);
    Camera* mainCamera() const;
    int rendererCount() const { return static_cast<int>(renderers_.size()); }

    int width() const { return width_; }
    int height() const { return height_; }
    void SetScreenSize(int width, int height);  // headless only; a window reports its own
    RenderSettings::Values& settings() { return settings_; }
    GameWindow* window() const { return window_.get(); }
    RenderBackend& backend() const { return *backend_; }

    const DrawList& drawList() const { return list_; }
    int drawCalls() const;
    // CPU time of the last frame: culling and batching into the draw list, and handing that
    // to the backend (the GL calls), for the benchmark.
    double lastBuildMilliseconds() const { return buildMilliseconds_; }
    double lastSubmitMilliseconds() const { return submitMilliseconds_; }

    // The UI drawn over the scene each frame; unset, the engine's UiSystem's list is drawn.
    std::function<const UiDrawList*()> uiSource;
    // Tells the engine's UiSystem (Screen) the size and dpi drawn at, when they changed.
    void SyncScreen();

    // A PNG of the frame drawn at the end of this frame (or of frame `frame`, counted as
    // Time::frameCount). Headless there are no pixels: the request fails, with the reason.
    void RequestScreenshot(const std::string& path);
    void ScheduleScreenshot(const std::string& path, int64_t frame);
    void SetScreenshotFolder(const std::string& folder) { screenshotFolder_ = folder; }  // where F12 writes
    bool screenshotPending() const { return !pendingScreenshot_.empty() || scheduledFrame_ >= 0; }
    int screenshotsWritten() const { return screenshotsWritten_; }
    const std::string& lastScreenshotPath() const { return lastScreenshotPath_; }
    const std::string& screenshotError() const { return screenshotError_; }  // empty while all went well

private:
    void RegisterExisting();
    void BuildFrame(const UiDrawList* ui);
    // The renderers under screen-space canvases, in the UI's order, each run in its place.
    void BuildCanvasScenes(const UiDrawList& ui);
    void CanvasView(const UiSceneObject& object, int screenWidth, int screenHeight, DrawCamera& view) const;
    void TakeScreenshots();
    // In a view of the last frame: a camera whose mask takes its layer and whose frustum its box touches.
    bool SeenByLastViews(const Renderer& r) const;

    struct View {
        Matrix4x4 viewProjection;
        int cullingMask = 0;
    };

    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<RenderBackend> backend_;
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    RenderSettings::Values settings_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Camera*> drawOrder_;
    std::vector<Renderer*> watched_;        // renderers whose visibility is kept up in every frame
    std::vector<Renderer*> drawnByCanvas_;  // renderers the last frame's canvases drew
    std::vector<View> lastViews_;           // the cameras of the last frame, by depth
    uint64_t framesBuilt_ = 0;
    bool lastFrameSawAll_ = false;          // the last frame worked out every renderer's visibility
    DrawEmitter emitter_;
    DrawList list_;
    double buildMilliseconds_ = 0;
    double submitMilliseconds_ = 0;

    std::string pendingScreenshot_;
    std::string scheduledScreenshot_;
    int64_t scheduledFrame_ = -1;
    std::string screenshotFolder_;
    int screenshotsWritten_ = 0;
    std::string lastScreenshotPath_;
    std::string screenshotError_;
};
