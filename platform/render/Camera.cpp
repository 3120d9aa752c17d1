/*
 * Derives view and projection matrices from the transform and the lens settings, and uses them to
 * carry points from world to view, to clip space, to 0..1 and to pixels; ScreenToWorldPoint goes
 * the other way. Nothing is cached, so a changed setting shows in the next call. A camera in a
 * live scene also joins the RenderSystem, and a negative registryIndex marks one that has nothing
 * to remove. The screen size comes from that system too, or from its defaults when there is none.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

void Camera::Reflect(ClassBuilder& r) {
    r.Field("m_fieldOfView", &Camera::m_fieldOfView)
        .Field("m_orthographic", &Camera::m_orthographic)
        .Field("m_orthographicSize", &Camera::m_orthographicSize)
        .Field("m_nearClipPlane", &Camera::m_nearClipPlane)
        .Field("m_farClipPlane", &Camera::m_farClipPlane)
        .Field("m_backgroundColor", &Camera::m_backgroundColor)
        .Field("m_clearFlags", &Camera::m_clearFlags)
        .Field("m_depth", &Camera::m_depth)
        .Field("m_cullingMask", &Camera::m_cullingMask);
}

void Camera::OnEnable() {
    if (!gameObject()->scene()->isLive()) return;
    if (auto* rs = Engine::Current().GetSubsystem<RenderSystem>()) rs->Add(this);
}

void Camera::OnDisable() {
    if (registryIndex < 0) return;
    if (auto* rs = Engine::Current().GetSubsystem<RenderSystem>()) rs->Remove(this);
}

Camera::~Camera() {
    // Covers a camera destroyed while still registered, which would leave the renderer a dangling
    // pointer. The engine itself may already be gone here, hence CurrentOrNull.
    if (registryIndex >= 0)
        if (Engine* e = Engine::CurrentOrNull())
            if (auto* rs = e->GetSubsystem<RenderSystem>()) rs->Remove(this);
}

Camera* Camera::main() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    if (auto* rs = e->GetSubsystem<RenderSystem>()) return rs->mainCamera();
    // Without a renderer (plain game tests): search the live scene.
    Camera* first = nullptr;
    for (Camera* c : Object::FindObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        // A tagged camera wins even when an untagged one was found earlier; first is only the
        // fallback.
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

int Camera::pixelWidth() const {
    Engine* e = Engine::CurrentOrNull();
    auto* rs = e ? e->GetSubsystem<RenderSystem>() : nullptr;
    return rs ? rs->width() : RenderSystem::kDefaultWidth;
}

int Camera::pixelHeight() const {
    Engine* e = Engine::CurrentOrNull();
    auto* rs = e ? e->GetSubsystem<RenderSystem>() : nullptr;
    return rs ? rs->height() : RenderSystem::kDefaultHeight;
}

float Camera::aspect() const {
    const int h = pixelHeight();
    // A zero height would divide by zero, so it counts as square.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // The inverse of the camera's pose (scale ignored), then Z flipped into GL's view space.
    return Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    // The vertical size is fixed and the aspect widens it: size 5 at aspect 2 spans -10..10 across
    // and -5..5 up.
    const float a = aspect();
    if (m_orthographic)
        return Matrix4x4::Ortho(-m_orthographicSize * a, m_orthographicSize * a, -m_orthographicSize, m_orthographicSize,
                                m_nearClipPlane, m_farClipPlane);
    return Matrix4x4::Perspective(m_fieldOfView, a, m_nearClipPlane, m_farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    // The projection needs the divide by w that the 3x4 product for the view leaves out.
    const Vector3 ndc = projectionMatrix().MultiplyPoint(view);
    // View space looks down -Z, so negating z gives a positive distance in front of the camera.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    // Maps 0..width to -1..1: pixel 480 of 1920 gives 0.25 * 2 - 1 = -0.5.
    const float x = screen.x / static_cast<float>(pixelWidth()) * 2 - 1;
    const float y = screen.y / static_cast<float>(pixelHeight()) * 2 - 1;
    Vector3 view;
    if (m_orthographic) {
        // Orthographic rays are parallel, so x and y do not depend on the distance.
        view = {x * m_orthographicSize * aspect(), y * m_orthographicSize, -screen.z};
    } else {
        const Matrix4x4 inv = projectionMatrix().inverse();
        const Vector3 onFar = inv.MultiplyPoint({x, y, 1});  // a point along the ray in view space
        // Perspective rays pass through the view origin, so scaling slides the point along its
        // ray. With onFar.z = -1000 and screen.z = 10 the factor is 0.01, and z becomes -10.
        view = onFar * (screen.z / -onFar.z);
    }
    return worldToCameraMatrix().inverse().MultiplyPoint3x4(view);
}
