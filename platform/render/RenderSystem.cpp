/*
 * Keeps lists of the enabled renderers, cameras and lights and turns them once a frame into a draw
 * list for a backend. Renderers are prepared in LateUpdate; EndOfFrame then syncs the screen size,
 * builds the list, has the backend draw it, reads screenshots and presents. Within the build the
 * canvas pass runs before the cameras, which skip the renderers it marked. Both passes write the
 * visibility flags, and the saved views let Watch answer for a renderer that the last frame did
 * not work out. The lists hold plain pointers, so a renderer has to leave them before it dies.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "platform/core/ComponentCast.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GameWindow.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/PngFile.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace {

// The six planes of a view, from its view-projection matrix; inside is positive.
struct Frustum {
    // Each plane is a, b, c, d of ax + by + cz + d, left unnormalised because only the sign is
    // read.
    float planes[6][4];
    bool towardsMax[6][3];  // which corner of a box lies furthest inside each plane, per axis

    // Clip space keeps -w <= x <= w, so row 3 plus row 0 is the left plane (x + w >= 0) and row 3
    // minus row 0 the right one. Rows 1 and 2 give the other two pairs in the same way.
    explicit Frustum(const Matrix4x4& m) {
        for (int i = 0; i < 3; ++i)
            for (int side = 0; side < 2; ++side) {
                float* p = planes[i * 2 + side];
                const float sign = side == 0 ? 1.0f : -1.0f;
                for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + sign * m.at(i, c);
                for (int c = 0; c < 3; ++c) towardsMax[i * 2 + side][c] = p[c] >= 0;
            }
    }

    // Tests one corner per plane: if even the furthest-inside corner is outside, the whole box is.
    // For the plane x + 1 >= 0 and a box from x = -3 to -2, the corner at -2 gives -1, so the box
    // is rejected. A box outside near an edge of the view may still pass, which costs a draw but
    // loses nothing visible.
    bool Touches(const Vector3& min, const Vector3& max) const {
        for (int k = 0; k < 6; ++k) {
            const float* p = planes[k];
            const bool* up = towardsMax[k];
            const Vector3 far{up[0] ? max.x : min.x, up[1] ? max.y : min.y, up[2] ? max.z : min.z};
            if (p[0] * far.x + p[1] * far.y + p[2] * far.z + p[3] < 0) return false;
        }
        return true;
    }
};

// Lists whose items know their place (`index`: registryIndex, or a renderer's watchIndex).
template <class T>
void AddTo(std::vector<T*>& list, T* item, int T::*index = &T::registryIndex) {
    // An item that already has a slot is left alone, so adding twice makes no duplicate.
    if (item->*index >= 0) return;
    item->*index = static_cast<int>(list.size());
    list.push_back(item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item, int T::*index = &T::registryIndex) {
    const int i = item->*index;
    // The slot must really hold this item; one that is not in the list is ignored.
    if (i < 0 || i >= static_cast<int>(list.size()) || list[static_cast<size_t>(i)] != item) return;
    // The last item fills the gap, so removal takes constant time but does not keep the order: [A,
    // B, C] without A becomes [C, B].
    list[static_cast<size_t>(i)] = list.back();
    list[static_cast<size_t>(i)]->*index = i;
    list.pop_back();
    // Cleared last, because when the item was itself the tail, the index written above was its
    // own.
    item->*index = -1;
}

bool UsesBackground(const Renderer& r) {
    const Material* m = r.sharedMaterial();
    return m && m->shader()->program == ShaderProgram::Background;
}

}  // namespace

// A missing backend becomes the null one, so backend_ can be used without a check everywhere else,
// starting with RegisterExisting.
RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend, int width, int height)
    : backend_(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()), width_(width), height_(height) {
    RegisterExisting();
}

RenderSystem::RenderSystem(std::unique_ptr<GameWindow> window, std::unique_ptr<RenderBackend> backend)
    : window_(std::move(window)), backend_(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()) {
    if (window_) {
        width_ = window_->pixelWidth();
        height_ = window_->pixelHeight();
    }
    RegisterExisting();
}

RenderSystem::~RenderSystem() {
    // The objects can outlive this system. An index of -1 keeps their destructors and OnDisable
    // from asking to be removed from lists that are gone. Every watched renderer is also in
    // renderers_, so this one loop resets both indices.
    for (Renderer* r : renderers_) r->registryIndex = r->watchIndex = -1;
    for (Camera* c : cameras_) c->registryIndex = -1;
    for (Light* l : lights_) l->registryIndex = -1;
    backend_.reset();  // its GL objects go while the window's context still exists
    window_.reset();
}

void RenderSystem::RegisterExisting() {
    // Objects enabled before the renderer started (a test that adds it late), and a UI.
    if (!Engine::CurrentOrNull()) return;
    if (UiSystem* ui = UiSystem::Current()) ui->SetBuildQuads(backend_->wantsDrawList());
    for (Renderer* r : Object::FindObjectsOfType<Renderer>())
        if (r->isActiveAndEnabled()) Add(r);
    for (Camera* c : Object::FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) Add(c);
    for (Light* l : Object::FindObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) Add(l);
}

void RenderSystem::Add(Renderer* renderer) {
    // AddTo alone would refuse a duplicate, but a second call would also overwrite
    // joinedAfterFrame and could list the renderer twice in drawnByCanvas_.
    if (renderer->registryIndex >= 0) return;
    AddTo(renderers_, renderer);
    // Equals framesBuilt_ until the next frame is built, which is how Watch recognises a renderer
    // no frame has looked at.
    renderer->joinedAfterFrame = framesBuilt_;
    if (renderer->visibilityWatched()) AddTo(watched_, renderer, &Renderer::watchIndex);
    // Remove leaves the renderer's flag set. Back in this list, it is cleared by the next
    // BuildFrame; otherwise the cameras would go on skipping the renderer.
    if (renderer->drawnByCanvas()) drawnByCanvas_.push_back(renderer);  // still marked from before it left
}

// Takes the renderer out of all three lists, since any pointer left behind would be followed in
// the next frame. Its own watched flag stays set, so a later Add starts watching it again.
void RenderSystem::Remove(Renderer* renderer) {
    RemoveFrom(renderers_, renderer);
    RemoveFrom(watched_, renderer, &Renderer::watchIndex);
    std::erase(drawnByCanvas_, renderer);
}

// In a frame nobody drew, an unwatched renderer's flag was not updated, so it is worked out here
// from the saved views. After a fully recorded frame `lastKnown` is already right.
bool RenderSystem::Watch(Renderer* renderer, bool lastKnown) {
    if (renderer->registryIndex < 0) return lastKnown;
    AddTo(watched_, renderer, &Renderer::watchIndex);
    // A renderer that joined since the last frame was built has not been seen yet.
    if (lastFrameSawAll_ || renderer->joinedAfterFrame == framesBuilt_) return lastKnown;
    return renderer->drawnByCanvas() || SeenByLastViews(*renderer);
}

bool RenderSystem::SeenByLastViews(const Renderer& r) const {
    // The & 31 keeps the shift within an int: layer 33 tests the same bit as layer 1.
    const int layerBit = 1 << (r.gameObject()->layer & 31);
    // The box is fetched at most once, and only when some view's mask takes the layer.
    bool boxKnown = false, hasBox = false;
    Vector3 min, max;
    for (const View& view : lastViews_) {
        if ((view.cullingMask & layerBit) == 0) continue;
        if (UsesBackground(r)) return true;
        if (!boxKnown) {
            hasBox = r.GetWorldBounds(min, max);
            boxKnown = true;
        }
        if (hasBox && Frustum(view.viewProjection).Touches(min, max)) return true;
    }
    return false;
}
void RenderSystem::Add(Camera* camera) { AddTo(cameras_, camera); }
void RenderSystem::Remove(Camera* camera) { RemoveFrom(cameras_, camera); }
void RenderSystem::Add(Light* light) { AddTo(lights_, light); }
void RenderSystem::Remove(Light* light) { RemoveFrom(lights_, light); }

// The first active camera tagged MainCamera wins, then the first active one in the list. Null when
// there is none, so callers have to check.
Camera* RenderSystem::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void RenderSystem::SetScreenSize(int width, int height) {
    if (window_ || width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    SyncScreen();
}

int RenderSystem::drawCalls() const { return backend_->drawCalls(); }

bool RenderSystem::PumpEvents() {
    // Without a window there is nothing to close, so a headless loop is told to go on.
    if (!window_) return true;
    // The result is acted on only at the end, so a resize or an F12 from the same batch of events
    // is still handled when the player quits.
    const bool open = window_->PumpEvents();
    SyncScreen();
    if (window_->TakeScreenshotRequest()) {
        const std::string folder = screenshotFolder_.empty() ? std::string(".") : screenshotFolder_;
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        // The frame number keeps apart two shots taken within one second: with frameCount at 1200
        // the name ends in -1201.png.
        RequestScreenshot(folder + "/throngway-" + stamp + "-" + std::to_string(Time::frameCount() + 1) + ".png");
    }
    if (!open)
        if (Engine* e = Engine::CurrentOrNull()) e->Quit();
    return open;
}

void RenderSystem::SyncScreen() {
    if (window_) {
        width_ = window_->pixelWidth();
        height_ = window_->pixelHeight();
    }
    UiSystem* ui = UiSystem::Current();
    if (!ui) return;
    ui->SetBuildQuads(backend_->wantsDrawList());
    // 0 means the dpi is unknown; it then takes no part in the comparison below, and only a change
    // of size calls SetScreen.
    const float dpi = window_ ? window_->dpi() : 0.0f;
    if (ui->screenWidth() != width_ || ui->screenHeight() != height_ || (dpi > 0 && ui->screenDpi() != dpi)) ui->SetScreen(width_, height_, dpi);
}

// Holds a single path: a second request before the end of the frame replaces the first.
void RenderSystem::RequestScreenshot(const std::string& path) { pendingScreenshot_ = path; }

void RenderSystem::ScheduleScreenshot(const std::string& path, int64_t frame) {
    scheduledScreenshot_ = path;
    scheduledFrame_ = frame;
}

void RenderSystem::LateUpdate() {
    const bool drawn = backend_->wantsDrawList();
    for (Renderer* r : renderers_)
        if (r->needsPrepare()) r->PrepareFrame(drawn);
}

void RenderSystem::EndOfFrame() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Comes first so that the UI's list and the draw list are made for the same screen size.
    SyncScreen();
    const UiDrawList* ui = nullptr;
    // A uiSource that is set wins even when it returns null, and that frame has no UI.
    if (uiSource) {
        ui = uiSource();
    } else if (UiSystem* system = UiSystem::Current()) {
        ui = &system->drawList();
    }
    BuildFrame(ui);
    const auto built = Clock::now();
    backend_->Render(list_);
    buildMilliseconds_ = std::chrono::duration<double, std::milli>(built - start).count();
    // Both times are taken before the screenshot and the present, so file writing and waiting for
    // the display are not counted.
    submitMilliseconds_ = std::chrono::duration<double, std::milli>(Clock::now() - built).count();
    // Pixels are read after Render and before the present, because a GL back buffer has undefined
    // contents once it has been swapped.
    TakeScreenshots();
    if (window_) window_->PresentFrame();
}

void RenderSystem::BuildFrame(const UiDrawList* ui) {
    const bool record = backend_->wantsDrawList();
    list_.Clear();
    list_.width = width_;
    list_.height = height_;
    // Only the pointer is kept, so the UI's list has to stay alive and unchanged until the backend
    // has rendered.
    list_.ui = ui;

    DrawEnvironment& env = list_.environment;
    env.ambient = settings_.ambientLight;
    env.fog = settings_.fog;
    env.fogColor = settings_.fogColor;
    // The draw list numbers the fog modes one lower than the settings do: 1 becomes 0.
    env.fogMode = static_cast<int>(settings_.fogMode) - 1;
    env.fogStart = settings_.fogStartDistance;
    env.fogEnd = settings_.fogEndDistance;
    env.fogDensity = settings_.fogDensity;
    // A slightly warm light from a fixed direction, used when no light is active. The direction is
    // negated because toLight points at the light, not along its rays.
    env.toLight = -(Quaternion::Euler(50, -30, 0) * Vector3::forward);
    env.light = {1.0f, 0.96f, 0.9f, 1.0f};
    // The first active light replaces the default; the rest have no effect.
    for (Light* l : lights_) {
        if (!l->isActiveAndEnabled()) continue;
        env.toLight = -l->transform()->forward();
        env.light = l->color() * l->intensity();
        break;
    }

    // A frame nobody draws works out only the visibility someone reads.
    const std::vector<Renderer*>& culled = record ? renderers_ : watched_;
    // The passes below only ever set the flag to true, so it has to be cleared first. In a frame
    // that is not recorded, unwatched renderers keep their old value.
    for (Renderer* r : culled) r->SetVisible(false);
    // Last frame's marks go before the canvases set new ones; a renderer moved out from under a
    // canvas would otherwise stay hidden from the cameras.
    for (Renderer* r : drawnByCanvas_) r->SetDrawnByCanvas(false);
    drawnByCanvas_.clear();
    if (ui) BuildCanvasScenes(*ui);

    // Cameras by depth, lowest first; equal depths keep the order they were enabled in.
    drawOrder_.clear();
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        // Searches from the back, past strictly greater depths only: a second 0 inserted into 0, 2
        // lands between them.
        auto at = drawOrder_.end();
        while (at != drawOrder_.begin() && (*(at - 1))->depth() > c->depth()) --at;
        drawOrder_.insert(at, c);
    }

    // Filled in unrecorded frames too, since those are the ones Watch has to look back on.
    lastViews_.clear();
    for (Camera* cam : drawOrder_) {
        const Transform* ct = cam->transform();
        DrawCamera dc;
        dc.view = cam->worldToCameraMatrix();
        dc.projection = cam->projectionMatrix();
        dc.position = ct->position();
        dc.clearColor = cam->clearFlags() == CameraClearFlags::SolidColor;
        dc.background = cam->backgroundColor();
        // The view is applied first, so the planes taken from this product are in world space and
        // can be tested against world boxes.
        const Matrix4x4 viewProjection = dc.projection * dc.view;
        const Frustum frustum(viewProjection);
        const int mask = cam->cullingMask();
        lastViews_.push_back({viewProjection, mask});
        emitter_.Begin(dc.position, ct->rotation());
        for (Renderer* r : culled) {
            if (r->drawnByCanvas() || (mask & (1 << (r->gameObject()->layer & 31))) == 0) continue;
            Vector3 min, max;
            // A background has no box test: each camera whose mask takes its layer sees it. For
            // the others, a false from GetWorldBounds means there is nothing to draw.
            if (!UsesBackground(*r)) {
                if (!r->GetWorldBounds(min, max) || !frustum.Touches(min, max)) continue;
            }
            r->SetVisible(true);
            if (!record) continue;
            r->Emit(emitter_);
            if (r->shadowRadius() > 0) {
                const Transform* t = r->transform();
                // The radius follows the object's world x scale: 0.5 at scale 2 gives a shadow
                // radius of 1.
                emitter_.AddShadow(t->position(), r->shadowRadius() * t->lossyScale().x);
            }
        }
        if (cam->clearFlags() == CameraClearFlags::Nothing) dc.clearColor = false;
        emitter_.End(list_, dc);
        // Copied after End, so that whatever End writes into dc goes into the list with it.
        list_.cameras.push_back(dc);
    }
    // Counted only once the passes are done: from here on a renderer that joins carries the new
    // number and reads as not yet seen.
    ++framesBuilt_;
    lastFrameSawAll_ = record;
}

void RenderSystem::CanvasView(const UiSceneObject& object, int screenWidth, int screenHeight, DrawCamera& view) const {
    // At least 1 each, so that the aspect ratio below never divides by zero.
    const float w = static_cast<float>(std::max(1, screenWidth)), h = static_cast<float>(std::max(1, screenHeight));
    // A camera canvas is seen as the reference engine's main camera sees a canvas placed
    // planeDistance in front of it: the same field of view, so a model turning on a shop
    // button keeps its depth, and the same clip planes scaled to the plane. An orthographic
    // camera (the shop's) or an overlay canvas sees it flat.
    const Camera* camera = mainCamera();
    const bool perspective = static_cast<RenderMode>(object.renderMode) == RenderMode::ScreenSpaceCamera && camera &&
                             !camera->orthographic() &&
                             camera->fieldOfView() > 1.0f && camera->fieldOfView() < 179.0f;
    Vector3 eye{w * 0.5f, h * 0.5f, 0.0f};
    if (perspective) {
        const float fov = camera->fieldOfView();
        // The distance at which the screen's height just fills the field of view, so one unit on
        // the canvas plane (z = 0) covers one pixel. For h = 960 and 60 degrees it is 480 / tan
        // 30°, about 831.
        const float toPlane = h * 0.5f / std::tan(fov * 0.5f * Mathf::Deg2Rad);
        const float plane = object.planeDistance > 0.0f ? object.planeDistance : 100.0f;
        // The clamps keep the canvas plane between the clip planes: near is at most 0.9 of the
        // distance to it, far at least twice that distance. A near plane of 0.3 with the canvas at
        // 100 gives a ratio of 0.003.
        const float nearRatio = std::clamp(camera->nearClipPlane() / plane, 1e-4f, 0.9f);
        const float farRatio = std::max(camera->farClipPlane() / plane, 2.0f);
        eye.z = -toPlane;
        view.projection = Matrix4x4::Perspective(fov, w / h, toPlane * nearRatio, toPlane * farRatio);
    } else {
        // The eye stands halfway through the depth range, so models may reach equally far to both
        // sides of the canvas. At 540x960 the range runs from z = -3840 to 3840.
        const float depth = 4.0f * std::max(w, h);
        eye.z = -depth;
        view.projection = Matrix4x4::Ortho(-w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f, 0.0f, 2.0f * depth);
    }
    // Moves the eye to the origin, then flips z because view space looks down its negative z axis:
    // the flat view's canvas goes from z = 3840 to -3840.
    view.view = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Translate(-eye);
    view.position = eye;
    view.clearColor = false;
    view.fog = false;
}

void RenderSystem::BuildCanvasScenes(const UiDrawList& ui) {
    const std::vector<UiSceneObject>& objects = ui.sceneObjects;
    // Neighbours share a scene only if they sit at the same place among the quads, under the same
    // canvas and clip. Objects at quads 4, 4 and 9 make two scenes. Clip rectangles are compared
    // only when there is a clip.
    auto sameScene = [](const UiSceneObject& a, const UiSceneObject& b) {
        return a.atQuad == b.atQuad && a.canvas == b.canvas && a.hasClip == b.hasClip &&
               (!a.hasClip || (a.clip.xMin == b.clip.xMin && a.clip.yMin == b.clip.yMin && a.clip.xMax == b.clip.xMax &&
                               a.clip.yMax == b.clip.yMax));
    };
    for (size_t i = 0; i < objects.size();) {
        size_t end = i + 1;
        while (end < objects.size() && sameScene(objects[i], objects[end])) ++end;
        DrawCanvasScene scene;
        scene.atQuad = objects[i].atQuad;
        scene.hasClip = objects[i].hasClip;
        scene.clip = objects[i].clip;
        CanvasView(objects[i], ui.screenWidth, ui.screenHeight, scene.camera);
        emitter_.Begin(scene.camera.position, Quaternion::identity, true);
        for (size_t k = i; k < end; ++k) {
            // Freed since the layout, or a renderer that is off: nothing to draw.
            auto* r = ComponentCast<Renderer>(objects[k].renderer.get());
            if (!r || r->registryIndex < 0 || !r->isActiveAndEnabled()) continue;
            // Checked before the flag is set, so a renderer the UI lists twice is stored once.
            if (!r->drawnByCanvas()) drawnByCanvas_.push_back(r);
            r->SetDrawnByCanvas(true);
            r->SetVisible(true);
            if (backend_->wantsDrawList()) r->Emit(emitter_);
        }
        emitter_.End(list_, scene.camera);
        // Scenes without batches are dropped, as in unrecorded frames, but the marks set above
        // still hold for the camera pass.
        if (scene.camera.batchCount > 0) list_.canvasScenes.push_back(scene);
        i = end;
    }
}

void RenderSystem::TakeScreenshots() {
    std::string path;
    // The >= takes the shot in the next frame if the scheduled one has already passed; resetting
    // scheduledFrame_ to -1 makes it fire once.
    if (scheduledFrame_ >= 0 && Time::frameCount() >= scheduledFrame_) {
        path = scheduledScreenshot_;
        scheduledFrame_ = -1;
    } else if (!pendingScreenshot_.empty()) {
        path = pendingScreenshot_;
    }
    // A request lasts for one frame, so a shot that fails is not tried again.
    pendingScreenshot_.clear();
    if (path.empty()) return;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    if (!backend_->ReadPixels(rgba, w, h)) {
        error = std::string("the ") + backend_->name() + " renderer has no pixels to save";
    } else {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // The error code keeps this from throwing. It is not read, because a folder that could not
        // be made shows up as the error of the write below.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        (void)PngFile::Write(path, rgba, w, h, error);  // the error text says what went wrong
    }
    if (error.empty()) {
        ++screenshotsWritten_;
        lastScreenshotPath_ = path;
        Debug::Log("screenshot: " + path);
    } else {
        // Stays set after later shots succeed, so a failure can still be read at the end of a run.
        screenshotError_ = "screenshot '" + path + "' not saved: " + error;
        Debug::LogError(screenshotError_);
    }
}
