/*
 * Builds poses from animation clips at chosen times and checks where the hands, feet and head end
 * up, then runs an animator and a renderer together. In the direct tests Clip makes a bare clip,
 * PoseAt turns a fraction of its length into an AnimatorPose for PersonPose::Set, and joints or
 * points on the body are read back. Here +X is right, +Y up and +Z forward, with the ground at y =
 * 0. SkinnedTest takes the longer path: a controller loaded from JSON drives an Animator, frames
 * are run, and the hand transform given to the renderer is read in world space.
 */
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorAssetLoader.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorManager.h"
#include "platform/content/AssetDatabase.h"
#include "platform/render/PersonPose.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

using Motion = PersonPose::Motion;
// The shoulder is measured from the hip, so the two are added to get its height above the ground.
constexpr float kShoulderY = PersonPose::kHipHeight + PersonPose::kShoulderHeight;

// No curves are filled in: the name, length, loop flag and event times are all a motion has to go
// on. Each entry in eventTimes, in seconds, becomes one "Shot" event.
AnimationClip Clip(const char* name, float length, bool loop, std::vector<float> eventTimes = {}) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    for (float t : eventTimes) c.events.push_back({t, "Shot"});
    return c;
}

// The phase is a fraction of the clip's length: 0.25 of a 0.7 s clip is 0.175 s. It is not clamped
// here, so a phase above 1 asks for a time past the end.
PersonPose PoseAt(const AnimationClip& clip, float phase) {
    PersonPose p;
    AnimatorPose a;
    a.clip = &clip;
    a.clipTime = phase * clip.length;
    p.Set(a);
    return p;
}

// The foot is the point one leg length down the bone's own -Y axis, so it follows however the leg
// is turned.
Vector3 Foot(const PersonPose& p, PersonBone leg) { return p.bone(leg).MultiplyPoint3x4({0, -PersonPose::kLegLength, 0}); }

struct NameCase {
    const char* clip;
    Motion motion;
};

class MotionNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(MotionNameTest, TheClipsNamePicksTheMotion) {
    // Length and loop are the same for every case, so only the name can make the motion differ.
    const AnimationClip c = Clip(GetParam().clip, 1, true);
    EXPECT_EQ(PersonPose::MotionOf(&c), GetParam().motion) << GetParam().clip;
}
// The last case fixes the fallback: a name that matches no motion gives Idle.
INSTANTIATE_TEST_SUITE_P(GameClips, MotionNameTest,
                         ::testing::Values(NameCase{"idle", Motion::Idle}, NameCase{"run", Motion::Walk}, NameCase{"walk", Motion::Walk},
                                           NameCase{"fight", Motion::Punch}, NameCase{"punch", Motion::Punch},
                                           NameCase{"axe_swing", Motion::Axe}, NameCase{"pistol_shot", Motion::Pistol},
                                           NameCase{"pistol_aim", Motion::Pistol}, NameCase{"rifle_burst", Motion::Rifle},
                                           NameCase{"drop_kick", Motion::DropKick}, NameCase{"die", Motion::Fall},
                                           NameCase{"cheer", Motion::Cheer}, NameCase{"climb", Motion::Climb},
                                           NameCase{"stand_up", Motion::StandUp}, NameCase{"something_else", Motion::Idle}));

TEST(PersonPoseTest, WithoutAClipThePersonStandsWithArmsDown) {
    PersonPose p;
    p.Set(AnimatorPose{});
    EXPECT_NEAR(p.rightHand().y, kShoulderY - PersonPose::kArmLength, 0.05f);
    EXPECT_GT(p.rightHand().x, 0.2f);  // right is +X
    EXPECT_LT(p.leftHand().x, -0.2f);
    EXPECT_NEAR(p.headCentre().y, PersonPose::kHipHeight + PersonPose::kTorsoLength + PersonPose::kHeadRadius, 0.05f);
    EXPECT_NEAR(Foot(p, PersonBone::LegLeft).y, 0.0f, 0.02f);  // feet on the ground
}

TEST(PersonPoseTest, AimingHoldsTheGunsOutInFront) {
    const AnimationClip pistol = Clip("pistol_shot", 0.6f, true, {0.05f});
    const PersonPose p = PoseAt(pistol, 0.9f);  // long after the shot: steady aim
    EXPECT_GT(p.rightHand().z, 0.5f);
    EXPECT_NEAR(p.rightHand().y, kShoulderY, 0.12f);
    EXPECT_LT(p.leftHand().z, 0.3f);  // the other hand stays low

    // Phase 0.4 is 0.24 s, between the shots at 0.05 s and 0.3 s, so both hands must stay on the
    // rifle during the burst.
    const AnimationClip rifle = Clip("rifle_burst", 0.6f, true, {0.05f, 0.3f});
    const PersonPose r = PoseAt(rifle, 0.4f);
    EXPECT_GT(r.rightHand().z, 0.4f);
    EXPECT_GT(r.leftHand().z, 0.4f);
    EXPECT_LT(std::fabs(r.rightHand().x), 0.3f);  // both hands in to the stock
    EXPECT_LT(std::fabs(r.leftHand().x), 0.3f);
}

TEST(PersonPoseTest, AShotKicksTheArmUpAndItSettles) {
    const AnimationClip pistol = Clip("pistol_shot", 0.6f, true, {0.1f});
    // Dividing by the length cancels the multiplication in PoseAt, so this samples 0.1 s, the
    // moment of the shot. The next line samples 0.4 s after it.
    const float atShot = PoseAt(pistol, 0.1f / 0.6f).rightHand().y;
    const float later = PoseAt(pistol, 0.5f / 0.6f).rightHand().y;
    EXPECT_GT(atShot, later + 0.05f);
}

TEST(PersonPoseTest, WalkingSwingsTheLegsInTurn) {
    const AnimationClip run = Clip("run", 0.7f, true);
    // The two samples lie half a cycle apart, so each leg must have changed places with the other.
    const PersonPose quarter = PoseAt(run, 0.25f), threeQuarters = PoseAt(run, 0.75f);
    EXPECT_GT(Foot(quarter, PersonBone::LegLeft).z, 0.3f);
    EXPECT_LT(Foot(quarter, PersonBone::LegRight).z, -0.3f);
    EXPECT_LT(Foot(threeQuarters, PersonBone::LegLeft).z, -0.3f);
    EXPECT_GT(Foot(threeQuarters, PersonBone::LegRight).z, 0.3f);
    // The arms swing against the legs.
    EXPECT_LT(quarter.leftHand().z, 0.0f);
    EXPECT_GT(quarter.rightHand().z, 0.0f);
}

TEST(PersonPoseTest, PunchesAlternateBetweenTheFists) {
    const AnimationClip fight = Clip("fight", 0.8f, true);
    // One loop holds two punches: the right fist is out at 0.2 s and the left at 0.6 s.
    const PersonPose right = PoseAt(fight, 0.25f), left = PoseAt(fight, 0.75f);
    EXPECT_GT(right.rightHand().z, right.leftHand().z + 0.2f);
    EXPECT_GT(left.leftHand().z, left.rightHand().z + 0.2f);
}

TEST(PersonPoseTest, TheAxeComesDownFromOverhead) {
    const AnimationClip axe = Clip("axe_swing", 0.8f, true);
    const PersonPose up = PoseAt(axe, 0.0f), down = PoseAt(axe, 0.4f);
    EXPECT_GT(up.rightHand().y, 1.8f);
    EXPECT_GT(down.rightHand().z, 0.3f);
    EXPECT_LT(down.rightHand().y, kShoulderY);
}

TEST(PersonPoseTest, AFallEndsLyingOnTheBackAndStandingUpUndoesIt) {
    const AnimationClip die = Clip("die", 1.0f, false);
    const PersonPose lying = PoseAt(die, 1.0f);
    EXPECT_LT(lying.headCentre().y, 0.4f);
    EXPECT_LT(lying.headCentre().z, -1.2f);  // backwards
    // This asks for 5 s of a 1 s clip. Exact equality holds only if the time stops at the end
    // instead of carrying on or wrapping round.
    EXPECT_EQ(PoseAt(die, 5.0f).headCentre(), lying.headCentre());  // held at the end

    const AnimationClip stand = Clip("stand_up", 0.4f, false);
    EXPECT_LT(PoseAt(stand, 0.0f).headCentre().y, 0.4f);
    EXPECT_GT(PoseAt(stand, 1.0f).headCentre().y, 1.5f);
}

TEST(PersonPoseTest, CheeringAndClimbingRaiseTheHands) {
    for (const char* name : {"cheer", "climb"}) {
        const AnimationClip c = Clip(name, 1.0f, true);
        // Several phases are sampled because the hands must stay up as the motion plays, not just
        // at one moment.
        for (float phase : {0.0f, 0.3f, 0.6f}) {
            const PersonPose p = PoseAt(c, phase);
            EXPECT_GT(p.rightHand().y, 1.75f) << name << " at " << phase;
            EXPECT_GT(p.leftHand().y, 1.75f) << name << " at " << phase;
        }
    }
}

TEST(PersonPoseTest, TheDropKickRaisesTheRightFoot) {
    const AnimationClip kick = Clip("drop_kick", 1.0f, false);
    const PersonPose p = PoseAt(kick, 0.4f);
    EXPECT_GT(Foot(p, PersonBone::LegRight).z, 0.5f);
    EXPECT_GT(Foot(p, PersonBone::LegRight).y, 0.6f);
}

TEST(PersonPoseTest, ABlendLiesBetweenItsTwoPoses) {
    const AnimationClip idle = Clip("idle", 2.0f, true), pistol = Clip("pistol_aim", 1.0f, true);
    AnimatorPose a;
    a.previousClip = &idle;
    a.clip = &pistol;
    a.weight = 0.5f;
    PersonPose half;
    half.Set(a);
    // The joint value is compared, not the hand's position, because a hand on a turning arm moves
    // along an arc. Halfway between hanging and level, at 45 degrees, it reaches about 0.71 of the
    // arm's length forward, not 0.5.
    const float from = PoseAt(idle, 0).joints().armRightForward, to = PoseAt(pistol, 0).joints().armRightForward;
    EXPECT_NEAR(half.joints().armRightForward, 0.5f * (from + to), 0.01f);
}

// A person whose animator plays content's controller; the renderer follows its state.
class SkinnedTest : public RenderTest {
protected:
    // The base constructor has already added the RenderSystem when the AnimatorManager joins the
    // engine. The controller's JSON is passed in as text, so the database needs no real folder.
    SkinnedTest() : database("/nonexistent-content") { engine.AddSubsystem(std::make_unique<AnimatorManager>()); }
    // The fixture keeps ownership and the caller borrows the pointer. A second call destroys the
    // first controller, so call it once per test. The result is null if what was loaded is not an
    // AnimatorController.
    AnimatorController* Controller() {
        std::vector<ContentError> errors;
        const char* json = R"({
          "parameters": [{"name": "Aim", "type": "trigger"}],
          "clips": [{"name": "idle", "length": 2.0, "loop": true},
                    {"name": "pistol_shot", "length": 0.5, "loop": true, "events": [{"time": 0.1, "function": "Shot"}]}],
          "defaultState": "idle",
          "states": [{"name": "idle", "clip": "idle",
                      "transitions": [{"to": "aim", "conditions": [{"parameter": "Aim", "mode": "If"}], "duration": 0}]},
                     {"name": "aim", "clip": "pistol_shot"}]})";
        controller.reset(AnimatorAssetLoader::Load(database, "animators/test", json, errors));
        for (const ContentError& e : errors) ADD_FAILURE() << e.ToString();
        return dynamic_cast<AnimatorController*>(controller.get());
    }
    AssetDatabase database;
    std::unique_ptr<Object> controller;
};

TEST_F(SkinnedTest, TheBodyFollowsTheAnimatorAndTheHandCarriesTheWeapon) {
    GameObject* root = GameObject::Create("Gunman");
    root->transform()->SetPosition({2, 0, 3});
    root->transform()->SetEulerAngles({0, 90, 0});  // facing +X
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(Controller());
    // Body and hand are siblings under the root that has the Animator, so the renderer has to find
    // its animator on a parent object.
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetParent(root->transform(), false);
    GameObject* hand = GameObject::Create("RightHand");
    hand->transform()->SetParent(root->transform(), false);
    auto* r = body->AddComponent<SkinnedMeshRenderer>();
    r->SetRightHand(hand->transform());
    // The idle pose must have reached the hand before its reach is taken as the baseline.
    Frames(2);
    EXPECT_EQ(r->animator(), animator);
    const float idleReach = hand->transform()->position().x;
    animator->SetTrigger("Aim");
    // The transition has a duration of 0, so no idle is left blended into the aim once the state
    // has changed.
    Frames(20);
    ASSERT_EQ(animator->GetCurrentStateName(), "aim");
    EXPECT_EQ(PersonPose::MotionOf(animator->GetPose().clip), Motion::Pistol);
    // Turned to +X, the aimed hand is well out along +X at shoulder height, pointing there.
    const Vector3 at = hand->transform()->position();
    // The root stands at x = 2, so the reach is compared with the idle one and not with a fixed
    // number.
    EXPECT_GT(at.x, idleReach + 0.4f);
    EXPECT_NEAR(at.y, kShoulderY, 0.15f);
    // For unit vectors a dot product of 0.9 allows about 26 degrees of error.
    EXPECT_GT(Vector3::Dot(hand->transform()->forward(), Vector3::right), 0.9f);
}

}  // namespace
