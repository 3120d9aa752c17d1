/*
 * Ties the UI's parts to the engine: it owns the textures, fonts, sprites, events and canvas
 * builder, and borrows the canvases that register with it. Each LateUpdate, Rebuild, Relayout or
 * Raycast runs the same builder, which differs only in how much output it is asked for. The screen
 * size and the world projection are plain state. The point conversions work from the transforms as
 * they stand and start no layout of their own.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasBuilder.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpriteAtlas.h"

UiSystem::UiSystem()
    : textures_(kUiTextureSpriteFirst + 1),
      screenWidth_(Screen::kDefaultWidth),
      screenHeight_(Screen::kDefaultHeight),
      screenDpi_(Screen::kDefaultDpi) {
    // The vector already has its final three entries: white, font and the first sprite page. The
    // two atlases below are handed references to their entries, so they must be made after the
    // sizing, and growing the vector later would leave those references dangling.
    UiTextureImage& white = textures_[kUiTextureWhite];
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    white.version = 1;
    fonts_ = std::make_unique<FontLibrary>(textures_[kUiTextureFont]);
    sprites_ = std::make_unique<SpriteAtlas>(textures_[kUiTextureSpriteFirst], kUiTextureSpriteFirst);
    events_ = std::make_unique<EventSystem>(*this);
    builder_ = std::make_unique<CanvasBuilder>(*this);
    // Canvases enabled before the UI arrived.
    if (Engine::CurrentOrNull())
        for (Canvas* canvas : Object::FindObjectsOfType<Canvas>())
            if (canvas->isActiveAndEnabled()) RegisterCanvas(canvas);
}

// Defined here because the header only forward-declares the owned classes, and unique_ptr needs
// the complete types to delete them.
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSubsystem<UiSystem>() : nullptr;
}

void UiSystem::LateUpdate() {
    builder_->Build(buildQuads_ ? CanvasBuilder::Output::DrawList : CanvasBuilder::Output::SceneObjects);
}
void UiSystem::Rebuild() { builder_->Build(CanvasBuilder::Output::DrawList); }
void UiSystem::Relayout() { builder_->Build(CanvasBuilder::Output::Layout); }
const UiDrawList& UiSystem::drawList() const { return builder_->drawList(); }

GameObject* UiSystem::Raycast(Vector2 screenPos) {
    Relayout();
    Graphic* hit = builder_->HitTest(screenPos);
    return hit ? hit->gameObject() : nullptr;
}

void UiSystem::SetScreen(int width, int height, float dpi) {
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
    if (dpi > 0.0f) screenDpi_ = dpi;
}

void UiSystem::RegisterCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::UnregisterCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

bool UiSystem::WorldToScreenPoint(const Canvas* canvas, const Vector3& world, Vector2& screen) const {
    if (!canvas) return false;
    // Screen-space canvases are laid out in pixels already.
    if (canvas->rootCanvas()->renderMode() != RenderMode::WorldSpace) {
        screen = {world.x, world.y};
        return true;
    }
    // An unset projection is an empty std::function, which tests false, so it is never called.
    return worldToScreen_ && worldToScreen_(world, screen);
}

bool UiSystem::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPos, Vector2& local) const {
    if (!rect) return false;
    // Each canvas found on the way up replaces the one before, so the outermost one wins. With
    // none found it stays null and the first conversion below fails.
    const Canvas* canvas = nullptr;
    for (const Transform* t = rect->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) canvas = c;
    const Transform* t = rect->transform();
    Vector2 o, x, y;
    if (!WorldToScreenPoint(canvas, t->TransformPoint({0, 0, 0}), o) || !WorldToScreenPoint(canvas, t->TransformPoint({1, 0, 0}), x) ||
        !WorldToScreenPoint(canvas, t->TransformPoint({0, 1, 0}), y))
        return false;
    // Solve o + (x - o) a + (y - o) b = screenPos; a world-space element is taken as flat on screen
    // around its pivot, which is close enough for pressing and dragging.
    const Vector2 ax = x - o, ay = y - o, d = screenPos - o;
    // Cramer's rule on the two projected unit axes. With o = (100, 50), x = (102, 50), y = (100,
    // 52) and the pointer at (110, 60), ax = (2, 0), ay = (0, 2), d = (10, 10) and det = 4, giving
    // local (5, 5).
    const float det = ax.x * ay.y - ax.y * ay.x;
    // Axes that fall on one line, or shrink to nothing, leave no unique answer and would divide by
    // about zero.
    if (std::abs(det) < 1e-9f) return false;
    local = {(d.x * ay.y - d.y * ay.x) / det, (ax.x * d.y - ax.y * d.x) / det};
    return true;
}

bool UiSystem::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPos) const {
    Vector2 local;
    // The && also guards the pointer: a null rect fails the conversion, so rect->rect() is not
    // reached.
    return ScreenPointToLocalPointInRectangle(rect, screenPos, local) && rect->rect().Contains(local);
}
