/*
 * Walks the enabled root canvases in drawing order and turns their trees into hit targets, scene
 * objects and screen quads. Build runs Pass, which resets the buffers the output needs and calls
 * Visit on each root; Visit syncs the layout, then lets the graphics call back into Quad. Those
 * callbacks read the placement and state of the element being visited from members, so they are
 * valid only during its Populate. HitTest afterwards searches the targets of the last pass.
 */
#include "platform/ui/CanvasBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentCast.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiSystem.h"

namespace {

// World space first (behind), then camera canvases, then overlays; each by sorting order.
int Layer(const Canvas* c) {
    switch (c->renderMode()) {
        case RenderMode::WorldSpace: return 0;
        case RenderMode::ScreenSpaceCamera: return 1;
        case RenderMode::ScreenSpaceOverlay: return 2;
    }
    return 2;
}

// Gives false for equals, which the insertion sort in Pass needs to keep canvases of equal order
// as they were.
bool DrawsBefore(const Canvas* a, const Canvas* b) {
    if (Layer(a) != Layer(b)) return Layer(a) < Layer(b);
    return a->sortingOrder() < b->sortingOrder();
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Inside a convex quad of either winding; a quad with no area holds nothing.
bool InQuad(const Vector2 c[4], Vector2 p) {
    // The cross product of the diagonals is twice the signed area, and its sign gives the winding.
    // Corners (0,0), (0,2), (2,2), (2,0) give -8, so a point is outside once it has a positive
    // side; a point on an edge has side 0 and counts as inside.
    const float area = Cross(c[2] - c[0], c[3] - c[1]);
    if (std::abs(area) < 1e-6f) return false;
    for (int i = 0; i < 4; ++i) {
        const float side = Cross(c[(i + 1) % 4] - c[i], p - c[i]);
        if (area > 0.0f ? side < 0.0f : side > 0.0f) return false;
    }
    return true;
}

bool InClip(const UiRect& r, Vector2 p) { return p.x >= r.xMin && p.x <= r.xMax && p.y >= r.yMin && p.y <= r.yMax; }

// The upright box around the corners, larger than the quad itself when that is rotated.
UiRect Bounds(const Vector2 c[4]) {
    UiRect r{c[0].x, c[0].y, c[0].x, c[0].y};
    for (int i = 1; i < 4; ++i) {
        r.xMin = std::min(r.xMin, c[i].x);
        r.yMin = std::min(r.yMin, c[i].y);
        r.xMax = std::max(r.xMax, c[i].x);
        r.yMax = std::max(r.yMax, c[i].y);
    }
    return r;
}

}  // namespace

CanvasBuilder::CanvasBuilder(UiSystem& ui) : ui_(ui) { list_.textures = &ui.textures(); }

FontLibrary& CanvasBuilder::fonts() { return ui_.fonts(); }

void CanvasBuilder::Build(Output output) {
    Pass(output);
    if (atlasFull_) {
        // Once full the atlas starts afresh with only the glyphs on screen now.
        ui_.fonts().atlas().Reset();
        // A full second run, since Pass clears the flag, the hits and the quads; nothing from the
        // first run is mixed with the new atlas. There is no third try.
        Pass(output);
        if (atlasFull_) Debug::LogError("UI: the glyph atlas cannot hold the text on screen; some text is not drawn");
    }
}

void CanvasBuilder::Pass(Output output) {
    scenes_ = output != Output::Layout;
    quads_ = output == Output::DrawList;
    atlasFull_ = false;
    hits_.clear();
    // A Layout pass leaves the draw list of the previous pass as it was.
    if (scenes_) {
        list_.quads.clear();
        list_.sceneObjects.clear();
        list_.screenWidth = ui_.screenWidth();
        list_.screenHeight = ui_.screenHeight();
    }
    // Nested canvases are left out here because Visit reaches them through their root.
    order_.clear();
    for (Canvas* c : ui_.canvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) order_.push_back(c);
    // Insertion sort: stable, and no allocation.
    for (size_t i = 1; i < order_.size(); ++i)
        for (size_t j = i; j > 0 && DrawsBefore(order_[j], order_[j - 1]); --j) std::swap(order_[j], order_[j - 1]);

    for (size_t i = 0; i < order_.size(); ++i) {
        Canvas* canvas = order_[i];
        worldSpace_ = canvas->renderMode() == RenderMode::WorldSpace;
        // A skipped canvas still uses up its index: canvasIndex_ is the place in order_, not a
        // count of canvases drawn.
        if (worldSpace_ && !ui_.worldToScreen()) continue;
        // Must come before Visit, which reads world points that depend on this Transform.
        canvas->DriveTransform();
        pixelsPerUnit_ = canvas->scaleFactor();
        canvasIndex_ = static_cast<std::uint32_t>(i);
        canvas_ = canvas;
        Visit(canvas->transform(), Rect{}, State{}, canvas->transform());
    }
}

// Handles one element and then its children. The state is passed by value, so what a group or mask
// changes here reaches the subtree but not the siblings.
void CanvasBuilder::Visit(Transform* t, const Rect& parentRect, State state, const Transform* root) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    RectTransform* rectTransform = nullptr;
    bool masks = false;
    for (auto& c : go->components()) {
        Component* component = c.get();
        if (auto* group = ComponentCast<CanvasGroup>(component)) {
            if (!group->enabled()) continue;
            // Replaces what was inherited instead of combining with it: under a parent at 0.5, a
            // group at 0.8 gives 0.4 normally and 0.8 here. The clip is not affected.
            if (group->ignoreParentGroups()) {
                state.alpha = group->alpha();
                state.blocksRaycasts = group->blocksRaycasts();
            } else {
                state.alpha *= group->alpha();
                state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
            }
        } else if (auto* rt = ComponentCast<RectTransform>(component)) {
            rectTransform = rt;
        } else if (auto* canvas = ComponentCast<Canvas>(component)) {
            // Leaves before the layout sync, so a hidden subtree costs nothing more; the root
            // itself was already checked in Pass.
            if (t != root && !canvas->enabled()) return;
        } else if (auto* mask = ComponentCast<RectMask2D>(component)) {
            masks = masks || mask->enabled();
        }
    }
    const Rect rect = rectTransform ? rectTransform->Sync(parentRect) : Rect{};
    // Taken after Sync, which may move the Transform. These members are overwritten by each child,
    // so all work on this element has to be done before the recursion below.
    origin_ = t->TransformPoint({0.0f, 0.0f, 0.0f});
    axisX_ = t->TransformVector({1.0f, 0.0f, 0.0f});
    axisY_ = t->TransformVector({0.0f, 1.0f, 0.0f});

    Vector2 corners[4];
    // Corners run lower left, upper left, upper right, lower right. If one cannot be projected,
    // the element gives no hit target.
    const bool onScreen = LocalToScreen(rect.xMin(), rect.yMin(), corners[0]) && LocalToScreen(rect.xMin(), rect.yMax(), corners[1]) &&
                          LocalToScreen(rect.xMax(), rect.yMax(), corners[2]) && LocalToScreen(rect.xMax(), rect.yMin(), corners[3]);
    if (masks && onScreen) {
        UiRect bounds = Bounds(corners);
        // Nested masks intersect. Clips of 0..100 and 150..200 leave xMin 150 above xMax 100,
        // which no point can satisfy in InClip.
        if (state.hasClip) {
            bounds.xMin = std::max(bounds.xMin, state.clip.xMin);
            bounds.yMin = std::max(bounds.yMin, state.clip.yMin);
            bounds.xMax = std::min(bounds.xMax, state.clip.xMax);
            bounds.yMax = std::min(bounds.yMax, state.clip.yMax);
        }
        state.clip = bounds;
        state.hasClip = true;
    }
    // Published for VertexColor, Quad and AddSceneObject, which do not receive the state as an
    // argument.
    state_ = state;

    // A separate loop, so the tints are applied before any graphic of this object is asked for
    // quads, whatever the component order.
    for (auto& c : go->components())
        if (auto* selectable = ComponentCast<Selectable>(c.get()); selectable && selectable->isActiveAndEnabled())
            selectable->ApplyTint();
    for (auto& c : go->components()) {
        // 3D objects in a world-space canvas stand in the world; the cameras draw them.
        if (c->GetClass().isRenderer) {
            if (scenes_ && !worldSpace_) AddSceneObject(c.get());
            continue;
        }
        auto* graphic = ComponentCast<Graphic>(c.get());
        if (!graphic || !graphic->enabled()) continue;
        // Targets are appended in drawing order, which HitTest relies on.
        if (onScreen && graphic->raycastTarget() && state.blocksRaycasts) {
            UiHitTarget& hit = hits_.emplace_back();
            hit.graphic = graphic;
            std::copy(std::begin(corners), std::end(corners), hit.corners);
            hit.hasClip = state.hasClip;
            hit.clip = state.clip;
        }
        if (quads_) graphic->Populate(*this, rect);
    }
    // Children come after their parent's own graphics and so are drawn over them.
    for (Transform* child : t->children()) Visit(child, rect, state, root);
}

void CanvasBuilder::AddSceneObject(Component* renderer) {
    UiSceneObject& o = list_.sceneObjects.emplace_back();
    // The number of quads emitted so far: after 12 quads this is 12, so the object stands between
    // quads 11 and 12. It stays 0 in a pass that makes no quads.
    o.atQuad = static_cast<std::uint32_t>(list_.quads.size());
    o.renderer = Ref<Component>(renderer);
    o.canvas = canvasIndex_;
    o.renderMode = static_cast<std::uint8_t>(canvas_->renderMode());
    o.planeDistance = canvas_->planeDistance();
    o.hasClip = state_.hasClip;
    o.clip = state_.clip;
}

bool CanvasBuilder::ToScreen(const Vector3& world, Vector2& out) const {
    if (!worldSpace_) {
        out = {world.x, world.y};
        return true;
    }
    return ui_.worldToScreen()(world, out);
}

// With origin (540, 960) and both axes 1.5 long, local (100, -20) lands on (690, 930).
bool CanvasBuilder::LocalToScreen(float x, float y, Vector2& out) const { return ToScreen(origin_ + axisX_ * x + axisY_ * y, out); }

Color CanvasBuilder::VertexColor(const Graphic& graphic) const {
    Color c = graphic.color() * graphic.rendererColor();
    c.a *= state_.alpha;
    return c;
}

const SpriteInfo& CanvasBuilder::Sprite(std::string_view name) {
    if (const SpriteInfo* s = ui_.sprites().Find(name)) return *s;
    // Graphics may ask for the same name in every pass, so names already reported are remembered
    // for the life of the builder.
    if (std::find(unknownSprites_.begin(), unknownSprites_.end(), name) == unknownSprites_.end()) {
        unknownSprites_.emplace_back(name);
        std::string known;
        for (const SpriteInfo& s : ui_.sprites().sprites()) known += (known.empty() ? "" : ", ") + s.name;
        Debug::LogError("UI: no sprite named '" + std::string(name) + "' (there are " + known + "); drawn plain");
    }
    return *ui_.sprites().Find("");
}

void CanvasBuilder::Quad(const Rect& rect, const Rect& uv, const Color& color, std::uint32_t texture) {
    const Vector2 positions[4] = {rect.min(), {rect.xMin(), rect.yMax()}, rect.max(), {rect.xMax(), rect.yMin()}};
    const Vector2 uvs[4] = {uv.min(), {uv.xMin(), uv.yMax()}, uv.max(), {uv.xMax(), uv.yMin()}};
    Quad(positions, uvs, color, texture);
}

// Draws through the plain overload and then patches the stored quad. The larger alpha is passed on
// because that overload drops quads with alpha 0: a fade from 0 to 0.8 goes in as 0.8, then gets
// its own 0 below.
void CanvasBuilder::Quad(const Rect& rect, const Rect& uv, const Color& bottom, const Color& top, std::uint32_t texture) {
    if (!quads_ || (bottom.a <= 0.0f && top.a <= 0.0f)) return;
    const size_t before = list_.quads.size();
    Quad(rect, uv, Color(bottom.r, bottom.g, bottom.b, std::max(bottom.a, top.a)), texture);
    // An unchanged count means nothing was added, and back() would be some earlier quad.
    if (list_.quads.size() == before) return;  // clipped away
    UiQuad& q = list_.quads.back();
    q.a = std::clamp(bottom.a, 0.0f, 1.0f);
    q.hasTopColor = true;
    q.topR = top.r;
    q.topG = top.g;
    q.topB = top.b;
    q.topA = std::clamp(top.a, 0.0f, 1.0f);
}

// Maps the corners to the screen and appends one quad, or nothing if it is transparent, outside
// the clip or has a corner that cannot be projected. Snapping needs axes without rotation or skew,
// hence the two near-zero tests.
void CanvasBuilder::Quad(const Vector2 positions[4], const Vector2 uvs[4], const Color& color, std::uint32_t texture) {
    if (!quads_ || color.a <= 0.0f) return;
    UiQuad q;
    Vector2 screen[4];
    // Every corner of a glyph sits the same fraction of a pixel off the grid, so rounding
    // each one moves the whole glyph by that fraction and keeps its size.
    const bool snap = pixelSnap_ && !worldSpace_ && std::abs(axisX_.y) < 1e-4f && std::abs(axisY_.x) < 1e-4f;
    for (int i = 0; i < 4; ++i) {
        if (!LocalToScreen(positions[i].x, positions[i].y, screen[i])) return;
        if (snap) screen[i] = {std::round(screen[i].x), std::round(screen[i].y)};
        q.corners[i] = {screen[i].x, screen[i].y, uvs[i].x, uvs[i].y};
    }
    if (state_.hasClip) {
        const UiRect b = Bounds(screen);
        // Drops only quads wholly outside, those merely touching the edge included; a partly
        // covered one keeps its full corners and carries the clip along.
        if (b.xMax <= state_.clip.xMin || b.xMin >= state_.clip.xMax || b.yMax <= state_.clip.yMin || b.yMin >= state_.clip.yMax)
            return;
        q.hasClip = true;
        q.clip = state_.clip;
    }
    q.r = color.r;
    q.g = color.g;
    q.b = color.b;
    q.a = std::clamp(color.a, 0.0f, 1.0f);
    q.texture = texture;
    list_.quads.push_back(q);
}

Graphic* CanvasBuilder::HitTest(Vector2 screenPos) const {
    // Backwards, because the last target added was drawn on top.
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        if (it->hasClip && !InClip(it->clip, screenPos)) continue;
        if (InQuad(it->corners, screenPos)) return it->graphic;
    }
    return nullptr;
}
