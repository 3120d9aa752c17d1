#pragma once
#include <string>

#include "platform/anim/AnimatorPose.h"
#include "platform/core/Vector3.h"
#include "platform/render/Matrix4x4.h"

struct AnimationClip;

// The parts of the person model that move on their own.
enum class PersonBone { Body, Head, ArmLeft, ArmRight, LegLeft, LegRight };
inline constexpr int kPersonBoneCount = 6;

// How a person stands at one moment: a matrix per part in the model's own frame (feet at the
// origin, facing +Z), made procedurally from the animator's clip and time. The motion is
// chosen from the clip's name (idle, run, punch, axe, pistol, rifle, drop kick, die, cheer,
// climb, stand up); a blend between two clips mixes their joint angles.
class PersonPose {
public:
    // The model's measures, shared with the mesh of the person.
    static constexpr float kHipHeight = 0.8f;
    static constexpr float kHipHalfWidth = 0.11f;
    static constexpr float kTorsoLength = 0.58f;
    static constexpr float kShoulderHeight = 0.52f;  // above the hips, along the torso
    static constexpr float kShoulderHalfWidth = 0.25f;
    static constexpr float kArmLength = 0.6f;
    static constexpr float kLegLength = 0.8f;
    static constexpr float kHeadRadius = 0.17f;

    enum class Motion { Idle, Walk, Punch, Axe, Pistol, Rifle, DropKick, Fall, Cheer, Climb, StandUp };

    // Joint angles in degrees: arms and legs swing forward by `*Forward` and out sideways
    // by `*Out`; the whole body pitches forward by `rootPitch` about the feet (a fall backwards
    // is -90) and the torso leans forward by `lean` about the hips.
    struct Joints {
        float lift = 0.0f;  // metres the whole body is raised (bob, jumps)
        float rootPitch = 0.0f;
        float lean = 0.0f;
        float headPitch = 0.0f;
        float armLeftForward = 0.0f, armLeftOut = 6.0f;
        float armRightForward = 0.0f, armRightOut = 6.0f;
        float legLeftForward = 0.0f, legRightForward = 0.0f;
    };

    static Motion MotionOf(const AnimationClip* clip);
    // `clip` may be null (idle); `timeSeconds` is the time into it.
    static Joints Evaluate(Motion motion, const AnimationClip* clip, float timeSeconds);
    static Joints Blend(const Joints& from, const Joints& to, float weight);

    // Which bones Set makes: every one (to draw), or the arms alone (for the hands of a
    // person nobody draws); the others keep what they were.
    enum class Bones { All, Arms };

    // The pose of an animator's state (a blend while a transition runs).
    void Set(const AnimatorPose& pose, Bones bones = Bones::All);
    void Set(const Joints& joints, Bones bones = Bones::All);

    const Joints& joints() const { return joints_; }
    const Matrix4x4& bone(PersonBone b) const { return bones_[static_cast<int>(b)]; }
    const Quaternion& boneRotation(PersonBone b) const { return rotations_[static_cast<int>(b)]; }
    // The tips of the arms, where held weapons go, in the model's frame.
    Vector3 leftHand() const;
    Vector3 rightHand() const;
    Vector3 headCentre() const;

private:
    // MotionOf of the clip last seen in one place of the pose: the name is searched again
    // only when another clip (or a clip renamed) comes there.
    struct KnownMotion {
        const AnimationClip* clip = nullptr;
        std::string name;
        Motion motion = Motion::Idle;
    };
    static Motion MotionOf(const AnimationClip* clip, KnownMotion& known);

    KnownMotion current_, previous_;
    Joints joints_{};
    Matrix4x4 bones_[kPersonBoneCount];
    Quaternion rotations_[kPersonBoneCount];
};
