/*
 * Poses a simple jointed person from animation clips without reading any bone curves. A clip's
 * name picks a Motion, Evaluate turns that motion and a time into joint angles, Blend mixes two
 * sets of angles during a fade, and Set builds the bone matrices and rotations from the result.
 * The hand and head points are read from those stored bones, so they are as recent as the last Set
 * that wrote the bone concerned. Angles are in degrees, and limbs hang along -Y from their joint
 * at rest.
 */
#include "platform/render/PersonPose.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/anim/AnimationClip.h"

namespace {
constexpr float kTau = 6.28318530718f;

// Plain substring match that respects case: "run" is found in "prone_run" but not in "Run".
bool Has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

// Eases from 0 to 1 with no speed at either end; 0.25 gives 0.156. The clamp lets callers pass
// values beyond 1 and get a held end pose.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// 0 outside [start, end], rising to 1 in the middle: one jab or one swing.
float Pulse(float t, float start, float end) {
    // Also covers end <= start, so the division below never sees a zero span.
    if (t <= start || t >= end) return 0.0f;
    return std::sin((t - start) / (end - start) * 3.14159265f);
}

// Seconds since the last shot of a looping clip: its events are the shots; without events
// the start of each pass is one.
float SinceShot(const AnimationClip* clip, float time) {
    // Without a usable length the time itself is the answer, as if a single shot fell at time 0.
    if (!clip || clip->length <= 0) return time;
    const float t = std::fmod(std::max(0.0f, time), clip->length);
    // -1 means no event at or before t has been found; the events need not be sorted.
    float best = -1;
    for (const AnimationEvent& e : clip->events)
        if (e.time <= t) best = std::max(best, e.time);
    if (best < 0) {
        float last = 0;
        // With length 1, events at 0.2 and 0.6 and t = 0.1, the result is 0.1 + (1 - 0.6) = 0.5.
        for (const AnimationEvent& e : clip->events) last = std::max(last, e.time);
        // Before the first event of this pass: the last shot of the previous pass.
        return clip->events.empty() ? t : t + (clip->length - last);
    }
    return t - best;
}

// The forward angle is negated because a negative turn about X swings a limb hanging along -Y
// towards +Z: 90 points it straight ahead.
Quaternion Limb(float forwardDeg, float outDeg) { return Quaternion::Euler(-forwardDeg, 0.0f, outDeg); }
}  // namespace

PersonPose::Motion PersonPose::MotionOf(const AnimationClip* clip) {
    if (!clip) return Motion::Idle;
    const std::string_view n = clip->name;
    // The first match wins, so the order of the tests matters: "rifle_run" is Rifle, not Walk, and
    // "axe_kick" is Axe. A name that matches nothing ends as Idle.
    if (Has(n, "pistol")) return Motion::Pistol;
    if (Has(n, "rifle")) return Motion::Rifle;
    if (Has(n, "axe") || Has(n, "melee") || Has(n, "swing")) return Motion::Axe;
    if (Has(n, "kick")) return Motion::DropKick;
    if (Has(n, "punch") || Has(n, "fight")) return Motion::Punch;
    if (Has(n, "die") || Has(n, "fall") || Has(n, "death")) return Motion::Fall;
    if (Has(n, "stand")) return Motion::StandUp;
    if (Has(n, "cheer") || Has(n, "win") || Has(n, "dance")) return Motion::Cheer;
    if (Has(n, "climb") || Has(n, "rope")) return Motion::Climb;
    if (Has(n, "run") || Has(n, "walk") || Has(n, "move")) return Motion::Walk;
    return Motion::Idle;
}

PersonPose::Motion PersonPose::MotionOf(const AnimationClip* clip, KnownMotion& known) {
    if (!clip) return Motion::Idle;
    // Spares the string searches while the clip stays the same. The name is compared as well as
    // the pointer, which catches a renamed clip or another one at the same address.
    if (clip != known.clip || clip->name != known.name) {
        known.clip = clip;
        known.name = clip->name;
        known.motion = MotionOf(clip);
    }
    return known.motion;
}

PersonPose::Joints PersonPose::Evaluate(Motion motion, const AnimationClip* clip, float timeSeconds) {
    const float length = clip && clip->length > 0 ? clip->length : 1.0f;
    const bool loop = clip ? clip->loop : true;
    float phase = timeSeconds / length;
    // At 5 seconds into a 2 second clip the phase is 0.5 when looping and 1 when not, so a
    // one-shot holds its last pose. Subtracting the floor also wraps negative times: -0.25 becomes
    // 0.75.
    phase = loop ? phase - std::floor(phase) : std::clamp(phase, 0.0f, 1.0f);
    const float w = kTau * phase;
    // Each case sets only the joints it uses; the rest keep the defaults of Joints.
    Joints j;
    switch (motion) {
        case Motion::Idle:
            j.lift = 0.01f * std::sin(w);
            j.armLeftForward = j.armRightForward = 3.0f * std::sin(w);
            break;
        case Motion::Walk:
            // The absolute value gives two rises per pass, each highest when the legs are furthest
            // apart. Each arm swings against the leg on its own side.
            j.lift = 0.05f * std::fabs(std::sin(w));
            j.lean = 8.0f;
            j.legLeftForward = 35.0f * std::sin(w);
            j.legRightForward = -35.0f * std::sin(w);
            j.armLeftForward = -30.0f * std::sin(w);
            j.armRightForward = 30.0f * std::sin(w);
            break;
        case Motion::Punch: {
            // Right jab in the first half of the pass, left in the second; the other fist guards.
            const float right = Pulse(phase, 0.05f, 0.45f), left = Pulse(phase, 0.55f, 0.95f);
            j.lean = 10.0f;
            // The guard is 40 degrees; at phase 0.25 the right pulse peaks and the arm reaches 90
            // while the left stays at 40.
            j.armRightForward = 40.0f + 50.0f * right;
            j.armLeftForward = 40.0f + 50.0f * left;
            j.armRightOut = j.armLeftOut = -8.0f;
            j.legLeftForward = 15.0f;
            j.legRightForward = -10.0f;
            break;
        }
        case Motion::Axe: {
            // Raised overhead, a fast chop down to the front, then back up.
            const float down = phase < 0.4f ? Smooth(phase / 0.4f) : 1.0f - Smooth((phase - 0.4f) / 0.6f);
            // 170 degrees at phase 0, 105 at 0.2, 40 at 0.4, then slowly back to 170 at 1, so a
            // looping clip joins up.
            j.armRightForward = j.armLeftForward = 170.0f - 130.0f * down;
            j.armRightOut = j.armLeftOut = -12.0f;
            j.lean = -5.0f + 20.0f * down;
            j.legLeftForward = 15.0f;
            j.legRightForward = -10.0f;
            break;
        }
        case Motion::Pistol: {
            // Recoil runs on seconds since the shot, not on phase, so it fades equally fast for
            // any clip length. After 0.1 s about 0.17 is left, putting the arm near 93 degrees.
            const float kick = std::exp(-SinceShot(clip, timeSeconds) * 18.0f);
            j.armRightForward = 90.0f + 20.0f * kick;
            j.armRightOut = -4.0f;
            j.armLeftForward = 15.0f;
            j.lean = -2.0f * kick;
            break;
        }
        case Motion::Rifle: {
            const float kick = std::exp(-SinceShot(clip, timeSeconds) * 25.0f);
            j.armRightForward = 80.0f + 6.0f * kick;
            j.armLeftForward = 88.0f + 6.0f * kick;
            j.armRightOut = -22.0f;
            j.armLeftOut = -30.0f;
            j.lean = -4.0f * kick;
            j.legLeftForward = 12.0f;
            j.legRightForward = -8.0f;
            break;
        }
        case Motion::DropKick: {
            // Peaks at phase 0.4 and is over by 0.8, leaving the last fifth of the pass upright.
            const float up = Pulse(phase, 0.0f, 0.8f);
            j.lift = 0.35f * up;
            j.lean = -35.0f * up;
            j.legRightForward = 95.0f * up;
            j.legLeftForward = 20.0f * up;
            j.armLeftOut = j.armRightOut = 6.0f + 50.0f * up;
            break;
        }
        case Motion::Fall: {
            // Smooth clamps, so the figure is down at phase 0.6 and stays there. The -90 root
            // pitch lays it on its back.
            const float down = Smooth(phase / 0.6f);
            j.rootPitch = -90.0f * down;
            j.armLeftOut = j.armRightOut = 6.0f + 60.0f * down;
            j.legLeftForward = 10.0f * down;
            j.headPitch = -10.0f * down;
            break;
        }
        case Motion::StandUp: {
            // Starts with the root pitch and arm spread that Fall ends with (-90 and 66 degrees),
            // so the two can follow one another.
            const float down = 1.0f - Smooth(phase);
            j.rootPitch = -90.0f * down;
            j.armLeftOut = j.armRightOut = 6.0f + 60.0f * down;
            break;
        }
        case Motion::Cheer: {
            const float wave = std::sin(2 * w);
            j.lift = 0.15f * std::fabs(std::sin(w));
            j.armLeftOut = j.armRightOut = 150.0f + 15.0f * wave;
            j.headPitch = -15.0f;
            break;
        }
        case Motion::Climb: {
            // The max calls let a knee-side swing go forward only: when the left arm reaches up,
            // the right leg rises and the left hangs straight.
            const float s = std::sin(w);
            j.armLeftForward = 170.0f + 15.0f * s;
            j.armRightForward = 170.0f - 15.0f * s;
            j.legLeftForward = 30.0f * std::max(0.0f, -s);
            j.legRightForward = 30.0f * std::max(0.0f, s);
            j.lean = 5.0f;
            break;
        }
    }
    return j;
}

// Weight 0 gives a, 1 gives b. Angles are mixed as plain numbers, not along the shortest turn, so
// 170 to -10 passes through 80. A joint added to Joints needs a line here, or it drops to its
// default during fades.
PersonPose::Joints PersonPose::Blend(const Joints& a, const Joints& b, float weight) {
    const float t = std::clamp(weight, 0.0f, 1.0f);
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    Joints j;
    j.lift = mix(a.lift, b.lift);
    j.rootPitch = mix(a.rootPitch, b.rootPitch);
    j.lean = mix(a.lean, b.lean);
    j.headPitch = mix(a.headPitch, b.headPitch);
    j.armLeftForward = mix(a.armLeftForward, b.armLeftForward);
    j.armLeftOut = mix(a.armLeftOut, b.armLeftOut);
    j.armRightForward = mix(a.armRightForward, b.armRightForward);
    j.armRightOut = mix(a.armRightOut, b.armRightOut);
    j.legLeftForward = mix(a.legLeftForward, b.legLeftForward);
    j.legRightForward = mix(a.legRightForward, b.legRightForward);
    return j;
}

void PersonPose::Set(const AnimatorPose& pose, Bones bones) {
    Joints current = Evaluate(MotionOf(pose.clip, current_), pose.clip, pose.clipTime);
    // The weight is the current clip's share: at 0.25 the pose is still three quarters the
    // previous one. Each clip has its own KnownMotion, so a fade between two does not refill one
    // cache twice a frame.
    if (pose.previousClip && pose.weight < 1.0f) {
        const Joints previous = Evaluate(MotionOf(pose.previousClip, previous_), pose.previousClip, pose.previousClipTime);
        current = Blend(previous, current, pose.weight);
    }
    Set(current, bones);
}

void PersonPose::Set(const Joints& j, Bones bones) {
    joints_ = j;
    const Quaternion rootTurn = Quaternion::Euler(j.rootPitch, 0, 0);
    const Quaternion leanTurn = Quaternion::Euler(j.lean, 0, 0);
    const Quaternion bodyTurn = rootTurn * leanTurn;
    // The root turns about the ground point, so a fall tips the whole figure, while the lean turns
    // about the hips and moves only what hangs on the body.
    const Matrix4x4 root = Matrix4x4::Translate({0, j.lift, 0}) * Matrix4x4::Rotate(rootTurn);
    const Matrix4x4 body = root * Matrix4x4::Translate({0, kHipHeight, 0}) * Matrix4x4::Rotate(leanTurn);
    // parentTurn must be the rotation contained in parent, since the matrix and the quaternion of
    // a bone are built side by side.
    auto place = [this](PersonBone b, const Matrix4x4& parent, const Quaternion& parentTurn, const Vector3& at, const Quaternion& turn) {
        bones_[static_cast<int>(b)] = parent * Matrix4x4::TRS(at, turn, Vector3::one);
        rotations_[static_cast<int>(b)] = parentTurn * turn;
    };
    // Out is away from the body: +Z rotation swings the right arm to +X, the left needs -Z.
    place(PersonBone::ArmLeft, body, bodyTurn, {-kShoulderHalfWidth, kShoulderHeight, 0}, Limb(j.armLeftForward, -j.armLeftOut));
    place(PersonBone::ArmRight, body, bodyTurn, {kShoulderHalfWidth, kShoulderHeight, 0}, Limb(j.armRightForward, j.armRightOut));
    // With Bones::Arms the body, head and legs keep what the last full Set wrote; the arms above
    // already include the new root and lean.
    if (bones == Bones::Arms) return;
    bones_[static_cast<int>(PersonBone::Body)] = body;
    rotations_[static_cast<int>(PersonBone::Body)] = bodyTurn;
    place(PersonBone::Head, body, bodyTurn, {0, kTorsoLength, 0}, Quaternion::Euler(j.headPitch, 0, 0));
    // Legs hang on the root, so leaning leaves the feet in place. The fixed 2 degrees spread them
    // slightly, with opposite signs as for the arms.
    place(PersonBone::LegLeft, root, rootTurn, {-kHipHalfWidth, kHipHeight, 0}, Limb(j.legLeftForward, -2.0f));
    place(PersonBone::LegRight, root, rootTurn, {kHipHalfWidth, kHipHeight, 0}, Limb(j.legRightForward, 2.0f));
}

// The arm bone's origin is the shoulder, so the hand is one arm length down its own -Y. Either
// kind of Set keeps the hands current.
Vector3 PersonPose::leftHand() const { return bone(PersonBone::ArmLeft).MultiplyPoint3x4({0, -kArmLength, 0}); }
Vector3 PersonPose::rightHand() const { return bone(PersonBone::ArmRight).MultiplyPoint3x4({0, -kArmLength, 0}); }
// The head bone starts at the top of the torso; the centre lies a radius plus a 0.02 gap above it.
// Only a full Set updates it.
Vector3 PersonPose::headCentre() const { return bone(PersonBone::Head).MultiplyPoint3x4({0, kHeadRadius + 0.02f, 0}); }
