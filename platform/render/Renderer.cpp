/*
 * Ties a renderer's life to the RenderSystem's lists and holds what its subclasses share: the
 * material, the visibility flag and a cached world box. Enabling joins the lists, disabling or
 * destruction leaves them, and registryIndex tells which state it is in.
 */
#include "platform/render/Renderer.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/RenderSystem.h"

void Renderer::Reflect(ClassBuilder& r) { r.Field("m_material", &Renderer::m_material).Field("m_shadowRadius", &Renderer::m_shadowRadius); }

// Covers destruction without a disable first. The index is already -1 after OnDisable or once the
// RenderSystem is gone.
Renderer::~Renderer() {
    if (registryIndex >= 0)
        if (Engine* e = Engine::CurrentOrNull())
            if (auto* rs = e->GetSubsystem<RenderSystem>()) rs->Remove(this);
}

void Renderer::OnEnable() {
    if (!gameObject()->scene()->isLive()) return;
    if (auto* rs = Engine::Current().GetSubsystem<RenderSystem>()) rs->Add(this);
}

void Renderer::OnDisable() {
    if (registryIndex < 0) return;
    if (auto* rs = Engine::Current().GetSubsystem<RenderSystem>()) rs->Remove(this);
    // Nothing updates the flag after the renderer has left the lists, so it would stay true.
    visible_ = false;
}

void Renderer::WatchVisibility() const {
    if (visibilityWatched_) return;
    if (registryIndex < 0) visibilityWatched_ = true;  // joins the watched list when it is drawn
    else StartWatching();
}

// Const because isVisible is, hence the mutable fields and the cast. Without a RenderSystem the
// last known flag is returned.
bool Renderer::StartWatching() const {
    visibilityWatched_ = true;
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* rs = e->GetSubsystem<RenderSystem>()) visible_ = rs->Watch(const_cast<Renderer*>(this), visible_);
    return visible_;
}

Material* Renderer::sharedMaterial() const {
    // Content and the cloner write m_material directly; a copy of an older material is stale.
    if (instance_ && instanceSource_ == m_material) return instance_.get();
    return m_material.get();
}

void Renderer::SetSharedMaterial(Material* value) {
    m_material = Ref<Material>(value);
    instance_.reset();
    instanceSource_ = nullptr;
}

// A copy is reused only while m_material is still what it was made from; otherwise a new one
// replaces it, and pointers to the old copy dangle.
Material* Renderer::material() {
    if (instance_ && instanceSource_ == m_material) return instance_.get();
    const Material* source = m_material.get();
    instance_.reset(Material::CopyOf(source ? *source : DefaultMaterial()));
    instanceSource_ = m_material;
    return instance_.get();
}

Material& Renderer::DefaultMaterial() {
    // Made on first use and never deleted, so references to it stay valid until the program ends.
    static Material* m = [] {
        auto* made = new Material(Shader::Builtin(ShaderProgram::Lit));
        made->name = "Default-Material";
        made->SetColor("_Color", {0.8f, 0.8f, 0.8f, 1.0f});
        return made;
    }();
    return *m;
}

const Material& Renderer::DrawMaterial(const Material& fallback) const {
    const Material* m = sharedMaterial();
    return m ? *m : fallback;
}

bool Renderer::BoundsOf(const Vector3& localMin, const Vector3& localMax, Vector3& min, Vector3& max) const {
    const Transform* t = transform();
    const uint64_t version = t->worldVersion();
    // Exact comparisons: the box is reused only where it would come out bit for bit the same.
    auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    if (box_.valid && box_.worldVersion == version && same(box_.localMin, localMin) && same(box_.localMax, localMax)) {
        min = box_.min;
        max = box_.max;
        return true;
    }
    const Matrix4x4 m = Matrix4x4::TRS(t->position(), t->rotation(), t->lossyScale());
    const Vector3 c = (localMin + localMax) * 0.5f, e = (localMax - localMin) * 0.5f;
    const Vector3 wc = m.MultiplyPoint3x4(c);
    Vector3 we;
    // The absolute values add up how far the turned box can reach along each world axis. Half
    // sizes 1, 2, 3 turned 90 degrees about z give 2, 1, 3.
    for (int row = 0; row < 3; ++row)
        we[row] = std::fabs(m.at(row, 0)) * e.x + std::fabs(m.at(row, 1)) * e.y + std::fabs(m.at(row, 2)) * e.z;
    min = wc - we;
    max = wc + we;
    box_ = {version, true, localMin, localMax, min, max};
    return true;
}
