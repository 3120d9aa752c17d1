#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/ui/UiDrawList.h"

class Canvas;
class CanvasBuilder;
class EventSystem;
class FontLibrary;
class GameObject;
class RectTransform;
class SpriteAtlas;
class Transform;

// The UI's engine subsystem: the screen, the canvases, the event system, the fonts and the
// atlases. After every behaviour's LateUpdate it lays the UI out and rebuilds the draw list
// (platform/ui/UiDrawList.h) that the renderer draws. Whoever creates the engine adds it:
// `engine.AddSubsystem(std::make_unique<UiSystem>())`; everything else finds it with
// UiSystem::Current().
class UiSystem : public EngineSubsystem {
public:
    using WorldToScreen = std::function<bool(const Vector3& world, Vector2& screen)>;

    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The current engine's UI, or null.
    static UiSystem* Current();

    void LateUpdate() override;
    // Whether LateUpdate makes the draw list's quads. The renderer turns it off when nothing
    // draws them (the null backend not recording); the layout, the raycast targets and the
    // renderers under screen-space canvases are kept up either way.
    void SetBuildQuads(bool value) { buildQuads_ = value; }
    bool buildQuads() const { return buildQuads_; }
    // Lays out and rebuilds the whole draw list now (tests; a window redrawing between frames).
    void Rebuild();
    // Lays out and refreshes the raycast targets only (before every pointer event).
    void Relayout();
    const UiDrawList& drawList() const;
    // textures()[id] for every texture id a quad can use.
    const std::vector<UiTextureImage>& textures() const { return textures_; }

    EventSystem& eventSystem() { return *events_; }
    FontLibrary& fonts() { return *fonts_; }
    const SpriteAtlas& sprites() const { return *sprites_; }

    // The topmost raycast target at a screen point, after a fresh layout.
    GameObject* Raycast(Vector2 screenPos);

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    float screenDpi() const { return screenDpi_; }
    // Sizes below one pixel are raised to one; a dpi of 0 or less keeps the last one.
    void SetScreen(int width, int height, float dpi = 0.0f);

    // The camera's projection, for world-space canvases: false for a point behind the camera.
    // Without one, world-space canvases are neither drawn nor hit.
    void SetWorldToScreen(WorldToScreen projection) { worldToScreen_ = std::move(projection); }
    const WorldToScreen& worldToScreen() const { return worldToScreen_; }

    // Screen pixels to a point in the element's own space (the pivot at the origin); false when
    // the element is not under a drawable canvas or is seen edge-on.
    bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPos, Vector2& local) const;
    bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPos) const;
    // Where a world point of an element under `canvas` is on the screen.
    bool WorldToScreenPoint(const Canvas* canvas, const Vector3& world, Vector2& screen) const;

    // Canvases say hello and goodbye in OnEnable and OnDisable; kept in that order.
    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

private:
    std::vector<UiTextureImage> textures_;  // sized once: the atlases keep references into it
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<SpriteAtlas> sprites_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<CanvasBuilder> builder_;
    std::vector<Canvas*> canvases_;
    WorldToScreen worldToScreen_;
    bool buildQuads_ = true;
    int screenWidth_;
    int screenHeight_;
    float screenDpi_;
};
