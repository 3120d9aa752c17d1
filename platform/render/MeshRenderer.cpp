/*
 * Turns a mesh name into a model through ModelLibrary and remembers the result, which both the
 * bounds and the drawing use.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Debug.h"
#include "platform/render/DrawEmitter.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"

void MeshRenderer::Reflect(ClassBuilder& r) {
    Renderer::Reflect(r);
    r.Field("m_mesh", &MeshRenderer::m_mesh);
}

const Model* MeshRenderer::model() const {
    // SetMesh changes only the string, so each call compares names to notice a change. A failed
    // lookup is remembered too, which keeps the error to one per name instead of one per frame.
    if (!resolved_ || resolvedName_ != m_mesh) {
        resolvedName_ = m_mesh;
        resolved_ = true;
        model_ = ModelLibrary::Find(m_mesh);
        if (!model_) Debug::LogError("MeshRenderer on '" + gameObject()->name + "': no model named '" + m_mesh + "'");
    }
    return model_;
}

bool MeshRenderer::GetWorldBounds(Vector3& min, Vector3& max) const {
    const Model* m = model();
    return m && BoundsOf(m->boundsMin(), m->boundsMax(), min, max);
}

void MeshRenderer::Emit(DrawEmitter& out) const {
    const Model* m = model();
    if (!m) return;
    const Transform* t = transform();
    out.AddModel(*m, DrawMaterial(DefaultMaterial()), Matrix4x4::TRS(t->position(), t->rotation(), t->lossyScale()));
}
