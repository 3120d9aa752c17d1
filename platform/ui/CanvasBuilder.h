#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiDrawList.h"

class Canvas;
class Component;
class FontLibrary;
class Graphic;
class Transform;
class UiSystem;
struct SpriteInfo;

// A graphic that takes the pointer, as placed by the last layout: its screen quad and clip.
struct UiHitTarget {
    Graphic* graphic = nullptr;  // valid until the end of the frame; layouts run before every use
    Vector2 corners[4];
    bool hasClip = false;
    UiRect clip;
};

// One pass over every root canvas in drawing order: drives the screen-space canvases'
// Transforms, brings every RectTransform up to date, lists the raycast targets and, for the
// draw list, notes every renderer under a screen-space canvas at its place among the quads
// and asks each graphic for its quads and maps them to the screen. Buffers are reused, so a
// pass over an unchanged UI allocates nothing.
class CanvasBuilder {
public:
    // What a pass makes beyond the layout and the raycast targets.
    enum class Output {
        Layout,        // nothing more (before a pointer event)
        SceneObjects,  // the draw list's renderers under screen-space canvases, but no quads
        DrawList,      // the whole draw list
    };

    explicit CanvasBuilder(UiSystem& ui);

    void Build(Output output);
    const UiDrawList& drawList() const { return list_; }
    const std::vector<UiHitTarget>& hitTargets() const { return hits_; }
    // The topmost target at a screen point in the last pass.
    Graphic* HitTest(Vector2 screenPos) const;

    // For graphics, inside Populate: a quad in the element's own space (a rect with its UV
    // rect, or four corners with their UVs in drawing order).
    void Quad(const Rect& rect, const Rect& uv, const Color& color, std::uint32_t texture);
    void Quad(const Vector2 positions[4], const Vector2 uvs[4], const Color& color, std::uint32_t texture);
    // A rect blended from `bottom` along its lower edge to `top` along its upper edge.
    void Quad(const Rect& rect, const Rect& uv, const Color& bottom, const Color& top, std::uint32_t texture);
    // The graphic's colour times its renderer colour, alpha times the canvas groups above it.
    Color VertexColor(const Graphic& graphic) const;
    // A sprite by name; an unknown name is reported once and draws plain.
    const SpriteInfo& Sprite(std::string_view name);
    FontLibrary& fonts();
    // Screen pixels per canvas unit of the canvas being built.
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // A text found no room left in the glyph atlas; the pass is run again on a fresh atlas.
    void ReportAtlasFull() { atlasFull_ = true; }
    // While on, quads of an upright element on a screen-space canvas land on whole pixels:
    // glyphs rasterised for their size on screen stay as sharp as they were rasterised.
    void SetPixelSnap(bool on) { pixelSnap_ = on; }

private:
    struct State {
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        bool hasClip = false;
        UiRect clip;
    };
    void Pass(Output output);
    void AddSceneObject(Component* renderer);
    void Visit(Transform* t, const Rect& parentRect, State state, const Transform* root);
    bool ToScreen(const Vector3& world, Vector2& out) const;
    bool LocalToScreen(float x, float y, Vector2& out) const;

    UiSystem& ui_;
    UiDrawList list_;
    std::vector<UiHitTarget> hits_;
    std::vector<Canvas*> order_;
    std::vector<std::string> unknownSprites_;
    bool scenes_ = false;  // noting the renderers under screen-space canvases
    bool quads_ = false;   // asking the graphics for their quads
    bool atlasFull_ = false;
    bool worldSpace_ = false;
    bool pixelSnap_ = false;
    float pixelsPerUnit_ = 1.0f;
    std::uint32_t canvasIndex_ = 0;
    const Canvas* canvas_ = nullptr;  // the root canvas being built
    State state_;
    Vector3 origin_, axisX_, axisY_;  // the element being built: local (x, y) -> world
};
