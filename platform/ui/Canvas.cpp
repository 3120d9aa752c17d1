/*
 * Keeps a screen-space root canvas fitted to the screen and registers canvases with the UI system
 * while they are enabled. Whether a canvas is driven depends on its render mode and on having no
 * canvas above it. The scale factor feeds both the rect and the Transform, so their product covers
 * the screen exactly.
 */
#include "platform/ui/Canvas.h"

#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"

const EnumNameTable& ReflectEnum(RenderMode) {
    static const EnumNameTable names{{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}};
    return names;
}

void Canvas::Reflect(ClassBuilder& r) {
    r.Field("m_renderMode", &Canvas::m_renderMode);
    r.Field("m_sortingOrder", &Canvas::m_sortingOrder);
    r.Field("m_planeDistance", &Canvas::m_planeDistance);
}

// Starts at the parent, so the canvas does not count itself; a disabled canvas above still makes
// this one nested.
bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

// Keeps overwriting the result on the way up, so the topmost canvas wins.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (!drivesRect()) return 1.0f;
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->ComputeScaleFactor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

bool Canvas::drivesRect() const { return m_renderMode != RenderMode::WorldSpace && isRootCanvas(); }

// On a 1440 x 3200 screen with the default scaler the scale is 1440 / 1080 = 1.333, giving the
// rect {-540, -1200, 1080, 2400}. The divisor cannot be zero, as ComputeScaleFactor falls back to
// 1.
Rect Canvas::DrivenRect() const {
    const float scale = scaleFactor();
    const float w = static_cast<float>(Screen::width()) / scale;
    const float h = static_cast<float>(Screen::height()) / scale;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

void Canvas::DriveTransform() {
    if (!drivesRect()) return;
    Transform* t = transform();
    const float scale = scaleFactor();
    const Vector3 centre{static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f, 0.0f};
    // Dividing by the parent's scale cancels it, so the world scale equals the canvas scale; a
    // zero parent scale is taken as 1 to avoid dividing by zero.
    float parentScale = t->parent() ? t->parent()->lossyScale().x : 1.0f;
    if (parentScale == 0.0f) parentScale = 1.0f;
    const Vector3 localScale{scale / parentScale, scale / parentScale, scale / parentScale};
    // Only on a change: every write dirties the cached world pose of the whole tree.
    if (t->localScale() != localScale) t->SetLocalScale(localScale);
    if (t->position() != centre) t->SetPosition(centre);
    if (t->rotation() != Quaternion::identity) t->SetRotation(Quaternion::identity);
}

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Current()) ui->RegisterCanvas(this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Current()) ui->UnregisterCanvas(this);
}
