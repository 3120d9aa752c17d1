/*
 * Turns the live particles of the ParticleSystem on the same object into one AddModel call per
 * particle that has a size, and measures the box they fill. Emit and GetWorldBounds only read the
 * particles; the system and the named model they look up are kept in mutable fields. Both skip
 * sizes of 0 or less and take positions through the transform only in Local space, so a change to
 * either rule belongs in both.
 */
#include "platform/render/ParticleSystemRenderer.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/render/DrawEmitter.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

void ParticleSystemRenderer::Reflect(ClassBuilder& r) {
    Renderer::Reflect(r);
    r.Field("m_renderMode", &ParticleSystemRenderer::m_renderMode)
        .Field("m_renderAlignment", &ParticleSystemRenderer::m_renderAlignment)
        .Field("m_mesh", &ParticleSystemRenderer::m_mesh)
        .Field("m_sprite", &ParticleSystemRenderer::m_sprite);
}

const ParticleSystem* ParticleSystemRenderer::system() const {
    // Looked up again for as long as the reference is empty, so a system added after the renderer
    // is still found.
    if (!system_) system_ = Ref<ParticleSystem>(GetComponent<ParticleSystem>());
    return system_.get();
}

const Model* ParticleSystemRenderer::model() const {
    // A failed lookup counts as resolved too: the error is logged once per name, not on each draw,
    // and null is returned until m_mesh changes.
    if (!resolved_ || resolvedName_ != m_mesh) {
        resolvedName_ = m_mesh;
        resolved_ = true;
        model_ = ModelLibrary::Find(m_mesh);
        if (!model_) Debug::LogError("ParticleSystemRenderer on '" + gameObject()->name + "': no model named '" + m_mesh + "'");
    }
    return model_;
}

bool ParticleSystemRenderer::GetWorldBounds(Vector3& min, Vector3& max) const {
    const ParticleSystem* ps = system();
    if (!ps || ps->particles().empty()) return false;
    const bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Transform* t = transform();
    bool first = true;
    for (const ParticleSystem::Particle& p : ps->particles()) {
        if (p.startSize <= 0.0f) continue;
        const Vector3 at = local ? t->TransformPoint(p.position) : p.position;
        // 0.9 of the size exceeds the half diagonal of a unit cube (about 0.87), so a unit-sized
        // shape stays inside at any rotation.
        const Vector3 r = Vector3::one * (p.startSize * 0.9f);
        min = first ? at - r : Vector3::Min(min, at - r);
        max = first ? at + r : Vector3::Max(max, at + r);
        first = false;
    }
    // False when no particle had a size; min and max are then left unwritten.
    return !first;
}

void ParticleSystemRenderer::Emit(DrawEmitter& out) const {
    const ParticleSystem* ps = system();
    if (!ps || ps->particles().empty()) return;
    // model() is asked only in Mesh mode, so a bad mesh name logs nothing for billboards.
    const Model* shapeModel = m_renderMode == ParticleSystemRenderMode::Mesh ? model() : &ModelLibrary::Quad();
    if (!shapeModel) return;
    SpriteShape shape = SpriteShape::Square;
    SpriteRenderer::ShapeFromName(m_sprite, shape);
    const Material& material = DrawMaterial(SpriteRenderer::DefaultSpriteMaterial());
    const bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Transform* t = transform();
    // Used for meshes only: Local particles carry rotations in the system's frame, World ones do
    // not.
    const Quaternion frame = local ? t->rotation() : Quaternion::identity;
    // Under a canvas sizes are in the system's own units, scaled with its hierarchy like its
    // positions: confetti of size 20 is 20 reference pixels wide.
    const float sizeScale = out.inCanvas() ? std::fabs(t->lossyScale().x) : 1.0f;
    for (const ParticleSystem::Particle& p : ps->particles()) {
        if (p.startSize <= 0.0f) continue;
        const Vector3 at = local ? t->TransformPoint(p.position) : p.position;
        Quaternion turn;
        switch (m_renderMode) {
            case ParticleSystemRenderMode::Billboard:
                switch (m_renderAlignment) {
                    // Only the roll about the view axis counts here; the x and y rotations are
                    // ignored.
                    case ParticleSystemRenderSpace::View: turn = out.cameraRotation() * Quaternion::Euler(0, 0, p.rotation3D.z); break;
                    case ParticleSystemRenderSpace::World: turn = Quaternion::Euler(p.rotation3D); break;
                    case ParticleSystemRenderSpace::Local: turn = t->rotation() * Quaternion::Euler(p.rotation3D); break;
                }
                break;
            case ParticleSystemRenderMode::HorizontalBillboard: turn = Quaternion::Euler(90, p.rotation3D.y, 0); break;
            case ParticleSystemRenderMode::Mesh: turn = frame * Quaternion::Euler(p.rotation3D); break;
        }
        out.AddModel(*shapeModel, material, Matrix4x4::TRS(at, turn, Vector3::one * (p.startSize * sizeScale)), nullptr,
                     ps->ColorOf(p), shape);
    }
}
