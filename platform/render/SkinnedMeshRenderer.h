#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "platform/render/PersonPose.h"
#include "platform/render/Renderer.h"

class Animator;
class Model;

// The person model posed from an Animator: its state's clip and time (a blend during a
// transition) become a procedural pose every frame, after every LateUpdate (a frame that is
// not drawn poses only the arms, and only of a person with hands to move). The animator is
// m_animator, else the nearest one on this object or a parent; without one the person idles.
// m_rightHand and m_leftHand, when set, are moved onto the hands each frame so that held
// weapons follow: their forward runs along the arm towards the fingers.
class SkinnedMeshRenderer final : public Renderer {
public:
    SkinnedMeshRenderer() { m_shadowRadius = 0.35f; }
    static void Reflect(ClassBuilder& r);

    const std::string& mesh() const { return m_mesh; }
    void SetMesh(const std::string& value) { m_mesh = value; }
    const Model* model() const;
    const PersonPose& pose() const { return pose_; }
    Animator* animator() const;
    void SetAnimator(Animator* value);
    Transform* rightHand() const { return m_rightHand.get(); }
    void SetRightHand(Transform* value) { m_rightHand = Ref<Transform>(value); }
    Transform* leftHand() const { return m_leftHand.get(); }
    void SetLeftHand(Transform* value) { m_leftHand = Ref<Transform>(value); }

    bool GetWorldBounds(Vector3& min, Vector3& max) const override;
    void Emit(DrawEmitter& out) const override;
    void PrepareFrame(bool drawn) override;
    bool needsPrepare() const override { return true; }

private:
    std::string m_mesh = "person";
    Ref<Animator> m_animator;
    Ref<Transform> m_rightHand;
    Ref<Transform> m_leftHand;

    PersonPose pose_;
    mutable Ref<Animator> foundAnimator_;
    mutable bool searched_ = false;
    mutable bool hadAnimator_ = false;
    mutable std::string resolvedName_;
    mutable const Model* model_ = nullptr;
    mutable bool resolved_ = false;
};
