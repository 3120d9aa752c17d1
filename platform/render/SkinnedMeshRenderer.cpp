/*
 * Draws a model in a pose taken from an Animator and carries the attached hand transforms along
 * with it. PrepareFrame has to run before Emit in a frame: it fills pose_, and Emit only passes
 * that pose on with the model and the object's world matrix. The model and the animator are looked
 * up on demand and cached in mutable fields, so that const methods can refresh them.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/render/DrawEmitter.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"

void SkinnedMeshRenderer::Reflect(ClassBuilder& r) {
    Renderer::Reflect(r);
    r.Field("m_mesh", &SkinnedMeshRenderer::m_mesh)
        .Field("m_animator", &SkinnedMeshRenderer::m_animator)
        .Field("m_rightHand", &SkinnedMeshRenderer::m_rightHand)
        .Field("m_leftHand", &SkinnedMeshRenderer::m_leftHand);
}

const Model* SkinnedMeshRenderer::model() const {
    // Comparing the names catches a change of m_mesh however it was made. A failed lookup is
    // cached too, so a missing model is logged once per change of name and not every frame.
    if (!resolved_ || resolvedName_ != m_mesh) {
        resolvedName_ = m_mesh;
        resolved_ = true;
        model_ = ModelLibrary::Find(m_mesh);
        if (!model_) Debug::LogError("SkinnedMeshRenderer on '" + gameObject()->name + "': no model named '" + m_mesh + "'");
    }
    return model_;
}

void SkinnedMeshRenderer::SetAnimator(Animator* value) { m_animator = Ref<Animator>(value); }

Animator* SkinnedMeshRenderer::animator() const {
    if (Animator* a = m_animator.get()) return a;
    // Searched once, and again only when the one found is gone.
    if (!searched_ || (hadAnimator_ && !foundAnimator_)) {
        searched_ = true;
        foundAnimator_ = Ref<Animator>(GetComponentInParent<Animator>());
        // Tells an animator that was found and later went away, which starts a new search, from a
        // search that found none, which is not repeated.
        hadAnimator_ = bool(foundAnimator_);
    }
    return foundAnimator_.get();
}

void SkinnedMeshRenderer::PrepareFrame(bool drawn) {
    // With no hands to move, an undrawn frame leaves pose_ at its last values.
    if (!drawn && !m_rightHand && !m_leftHand) return;
    const PersonPose::Bones bones = drawn ? PersonPose::Bones::All : PersonPose::Bones::Arms;
    const Animator* a = animator();
    if (a && a->isActiveAndEnabled())
        pose_.Set(a->GetPose(), bones);
    else
        pose_.Set(AnimatorPose{}, bones);
    if (!m_rightHand && !m_leftHand) return;
    const Transform* t = transform();
    const Matrix4x4 world = Matrix4x4::TRS(t->position(), t->rotation(), t->lossyScale());
    // The hand's forward along the arm: the arm hangs along its own -Y.
    const Quaternion alongArm = Quaternion::Euler(90, 0, 0);
    if (Transform* h = m_rightHand.get())
        h->SetPositionAndRotation(world.MultiplyPoint3x4(pose_.rightHand()), t->rotation() * pose_.boneRotation(PersonBone::ArmRight) * alongArm);
    if (Transform* h = m_leftHand.get())
        h->SetPositionAndRotation(world.MultiplyPoint3x4(pose_.leftHand()), t->rotation() * pose_.boneRotation(PersonBone::ArmLeft) * alongArm);
}

bool SkinnedMeshRenderer::GetWorldBounds(Vector3& min, Vector3& max) const {
    const Model* m = model();
    return m && BoundsOf(m->boundsMin(), m->boundsMax(), min, max);
}

void SkinnedMeshRenderer::Emit(DrawEmitter& out) const {
    const Model* m = model();
    if (!m) return;
    const Transform* t = transform();
    out.AddModel(*m, DrawMaterial(DefaultMaterial()), Matrix4x4::TRS(t->position(), t->rotation(), t->lossyScale()), &pose_);
}
