/*
 * Exercises small stage props: spinning, swinging and blinking objects, a zone that pulls members
 * down, props that change or tip when touched, and a probe for ramp height. Most tests build their
 * object inactive, set its fields and activate it, so that the behaviour starts from the test's
 * values. They then advance physics steps or clock time and compare the transforms, tints and
 * active flags that result. Contact tests also place something that must not count, such as a
 * crate or a member out of reach, to show what the behaviour ignores.
 */
#include <cmath>
#include <string>
#include <vector>

#include "crowd/Hero.h"
#include "effects/EffectProc.h"
#include "objects/AddForceDown.h"
#include "objects/LightBlinking.h"
#include "objects/LineHeight.h"
#include "objects/ObjectBlinking.h"
#include "objects/ObjectCollide.h"
#include "objects/PropsEffects.h"
#include "objects/QuaternionRotate.h"
#include "objects/Rotate.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "tests/objects/ObjectsFixture.h"

namespace objects_test {
namespace {

// A static trigger box, `size` wide, at `at`.
GameObject* Zone(const std::string& name, const Vector3& at, const Vector3& size) {
    // The box is centred on `at`: size 2 at height 1 spans 0 to 2. It carries no rigidbody, so
    // whatever enters has to bring one.
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    return go;
}

// ---- Spinning ----

// A turnstile arm sweeping round its post: it kills the member it reaches, then stops for good.
TEST_F(ObjectsTest, ASpinnerStopsForGoodOnceItsDetectorIsHit) {
    Ground();
    GameObject* post = GameObject::Create("Post");
    post->SetActive(false);
    auto* spin = post->AddComponent<Rotate>();
    spin->RotateY = 3.0f;
    GameObject* arm = Child(post, "Arm");
    // The arm's box is 2 long and centred 2.5 from the post, so it sweeps a ring from 1.5 to 3.5
    // units out.
    arm->transform()->SetLocalPosition({0, 0.2f, 2.5f});
    auto* body = arm->AddComponent<Rigidbody>();
    // A kinematic body follows the post's rotation and is not pushed aside by the member it
    // strikes.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    arm->AddComponent<BoxCollider>()->SetSize({0.4f, 1.0f, 2.0f});
    spin->m_movedRigidbogy = Ref<Rigidbody>(body);
    spin->m_moveTriggers.emplace_back(arm->AddComponent<MoveTrigger>());
    GameObject* working = Child(post, "Working Lights");
    GameObject* broken = Child(post, "Broken Lights");
    GameObject* mark = Child(arm, "Skid Mark");
    spin->m_objToDisable.emplace_back(working);
    spin->m_objToEnable.emplace_back(broken);
    spin->m_skidmarks.emplace_back(mark);
    post->SetActive(true);
    // Positive yaw carries the arm from +z towards +x, so it would be centred on this member after
    // 90 degrees, or 30 steps at 3 degrees each.
    Follower* member = Member({2.5f, 0, 0});  // a quarter turn ahead of the arm
    // About 8.5 units out, this member is far beyond the arm's reach of 3.5.
    Member({-6, 0, -6}, "Elsewhere");

    Steps(10);
    EXPECT_NEAR(post->transform()->localEulerAngles().y, 30.0f, 0.01f) << "3 degrees a step";
    EXPECT_TRUE(working->activeSelf());
    // Nothing in the test hides the broken lights, so the spinner itself must have switched them
    // off when it started.
    EXPECT_FALSE(broken->activeSelf());
    // Fifty steps in all would turn the post 150 degrees. An angle below 100 therefore shows that
    // the hit stopped it.
    Steps(40);
    EXPECT_TRUE(member->m_cantMove) << "swept";
    EXPECT_FALSE(spin->m_isWorking);
    const float stoppedAt = post->transform()->localEulerAngles().y;
    EXPECT_LT(stoppedAt, 100.0f);
    EXPECT_EQ(arm->tag, "Untagged") << "no longer kills";
    EXPECT_FALSE(working->activeSelf());
    EXPECT_TRUE(broken->activeSelf());
    // The mark was made a child of the arm. On stopping, the spinner moves it under the post,
    // which no longer turns.
    EXPECT_EQ(mark->transform()->parent(), post->transform());
    Steps(20);
    EXPECT_FLOAT_EQ(post->transform()->localEulerAngles().y, stoppedAt);
}

// ---- Swinging ----

struct SwingCase {
    const char* name;
    bool loop;
};

class SwingTest : public ObjectsTest, public ::testing::WithParamInterface<SwingCase> {};

// Y = sin(t x 2) x 30: without loop the swing halts at its first extreme, short of the step
// that reached 29 degrees; with loop it keeps swinging to the other side.
TEST_P(SwingTest, ASwingWithoutLoopHaltsAtItsFirstExtreme) {
    GameObject* sign = GameObject::Create("Sign");
    auto* swing = sign->AddComponent<QuaternionRotate>();
    swing->setDirectionRotation = QuaternionRotate::directionRotation::fwdY;
    swing->angle = 30;
    swing->speed = 2.0f;
    swing->loop = GetParam().loop;
    // The two extremes start at opposite ends, so that the first sample replaces both.
    float highest = -180.0f, lowest = 180.0f;
    // At 0.02 s a step this is 3 s. The sine peaks at about 0.79 s and reaches its low at about
    // 2.36 s, so a looping swing shows both sides.
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        float y = sign->transform()->localEulerAngles().y;
        // Euler angles are read back as 0 to 360, so a swing to -30 arrives as 330 and has to be
        // unwrapped before comparing.
        if (y > 180.0f) y -= 360.0f;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
    }
    if (GetParam().loop) {
        EXPECT_GT(highest, 29.5f);
        EXPECT_LT(lowest, -29.5f);
    } else {
        EXPECT_TRUE(swing->stop);
        // With t growing by 0.02, t = 0.64 gives sin(1.28) x 30 = 28.7 and t = 0.66 gives 29.06.
        // The second reaches the limit and is dropped, so the sign rests at 28.7, between these
        // bounds.
        EXPECT_GT(highest, 28.5f);
        EXPECT_LT(highest, 29.0f) << "the step that reached 29 degrees is not applied";
        EXPECT_GT(lowest, -0.5f) << "it never swung back";
        float y = sign->transform()->localEulerAngles().y;
        EXPECT_FLOAT_EQ(y, highest) << "it stays at its last angle";
    }
}

INSTANTIATE_TEST_SUITE_P(Loop, SwingTest, ::testing::Values(SwingCase{"Once", false}, SwingCase{"Loops", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Blinking ----

struct ChanceCase {
    // The bounds are inclusive. Chances 0 and 1 are exact, while 0.5 should give about 100 of 200
    // and is allowed 20 either way.
    const char* name;
    float chance;
    int minBlinking, maxBlinking;  // of 200 lamps
};

class LampChanceTest : public ObjectsTest, public ::testing::WithParamInterface<ChanceCase> {};

// The seeded random source decides which lamps blink: about the chance's share of them.
TEST_P(LampChanceTest, TheChanceDecidesHowManyLampsBlink) {
    // Seeding comes before the lamps wake, because each draws its chance then. A fixed seed makes
    // the count the same on each run.
    Random::InitState(7);
    Material lit(Shader::Builtin(ShaderProgram::Unlit));
    std::vector<LightBlinking*> lamps;
    for (int i = 0; i < 200; ++i) {
        GameObject* lamp = GameObject::Create("Lamp");
        lamp->SetActive(false);
        // All 200 lamps share this one material. If a lamp tinted it directly instead of a copy,
        // the check of `lit` at the end would see the change.
        lamp->AddComponent<MeshRenderer>()->SetSharedMaterial(&lit);
        auto* blink = lamp->AddComponent<LightBlinking>();
        blink->m_blinlinkChance = GetParam().chance;
        lamps.push_back(blink);
        lamp->SetActive(true);
    }
    Frames(1);
    int blinking = 0;
    // A lamp that lost its draw has no running effect, so a null `proc` counts as not blinking.
    for (const LightBlinking* l : lamps) blinking += l->proc ? 1 : 0;
    EXPECT_GE(blinking, GetParam().minBlinking);
    EXPECT_LE(blinking, GetParam().maxBlinking);
    EXPECT_EQ(lit.GetColor("_TintColor"), Color::white) << "each lamp dims its own copy";
}

INSTANTIATE_TEST_SUITE_P(Chances, LampChanceTest,
                         ::testing::Values(ChanceCase{"Never", 0.0f, 0, 0}, ChanceCase{"Half", 0.5f, 80, 120},
                                           ChanceCase{"Always", 1.0f, 200, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectsTest, ABlinkingLampFadesBetweenLitAndDarkOnItsTimes) {
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->SetActive(false);
    auto* renderer = lamp->AddComponent<MeshRenderer>();
    GameObject* glow = Child(lamp, "Glow");
    // Hidden here, the glow must be switched on by the lamp itself for the check at 0.6 s to pass.
    glow->SetActive(false);
    auto* blink = lamp->AddComponent<LightBlinking>();
    blink->m_light = Ref<GameObject>(glow);
    blink->m_blinlinkChance = 1.0f;
    blink->m_lightOffColor = Color(0.1f, 0.1f, 0.1f, 1.0f);
    // Equal minimum and maximum leave nothing to chance in the random durations, so the fade times
    // can be predicted.
    blink->m_enableTimeMin = blink->m_enableTimeMax = 1.0f;
    blink->m_disableTimeMin = blink->m_disableTimeMax = 0.5f;
    lamp->SetActive(true);
    const Color on = renderer->material()->GetColor("_TintColor");
    // The tint is read afresh through the renderer at each check, so it shows the lamp's current
    // colour.
    auto tint = [&] { return renderer->material()->GetColor("_TintColor"); };
    RunTo(0.6f);
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_EQ(tint(), on);
    // Dark lasts from 1.3 s to 1.8 s. Sampling at 1.45 s keeps clear of both fades, where the tint
    // would lie between the two colours.
    RunTo(1.45f);
    EXPECT_EQ(tint(), blink->m_lightOffColor) << "dark from 1.3 s";
    RunTo(2.0f);
    EXPECT_EQ(tint(), on) << "lit again from 1.8 s";
}

TEST_F(ObjectsTest, ABlinkingSignSwitchesItsObjectsOnAndOff) {
    GameObject* sign = GameObject::Create("Sign");
    sign->SetActive(false);
    GameObject* letters = Child(sign, "Letters");
    auto* blink = sign->AddComponent<ObjectBlinking>();
    blink->m_objects.emplace_back(letters);
    sign->SetActive(true);
    // The state flips each half second, and each sample falls a quarter second from a flip, so
    // small timing differences do not matter.
    const std::pair<float, bool> expected[] = {{0.25f, true}, {0.75f, false}, {1.25f, true}, {1.75f, false}};
    for (const auto& [seconds, shown] : expected) {
        RunTo(seconds);
        EXPECT_EQ(letters->activeSelf(), shown) << "at " << seconds << " s";
    }
}

// ---- Zones and touches ----

TEST_F(ObjectsTest, APullingZoneDragsTheMembersInsideItDown) {
    // The zone is 40 tall, reaching from -20 to 20, so the inner member stays in it while falling
    // from height 10. At x = 10 the other member is outside its 4-unit width.
    GameObject* zone = Zone("Pull", {0, 0, 0}, {4, 40, 4});
    auto* pull = zone->AddComponent<AddForceDown>();
    Follower* inside = Member({0, 10, 0});
    Follower* outside = Member({10, 10, 0}, "Outside");
    Steps(10);
    ASSERT_EQ(pull->m_followers.size(), 1u);
    EXPECT_EQ(pull->m_followers[0].get(), inside);
    // Downward velocities are negative, so "less than twice" means falling more than twice as
    // fast. The outside member, under gravity alone, is the yardstick.
    EXPECT_LT(inside->m_rb->velocity().y, 2.0f * outside->m_rb->velocity().y) << "falls far faster";
    // Moving the body straight out of the box makes physics report an exit; the steps after it
    // give that report time to arrive.
    inside->m_rb->SetPosition({20, 10, 0});
    Steps(2);
    EXPECT_TRUE(pull->m_followers.empty()) << "left the zone";
}

TEST_F(ObjectsTest, ATouchedPropChangesItsLookForGoodButNotForAnotherProp) {
    GameObject* bin = Zone("Bin", {0, 1, 0}, {2, 2, 2});
    bin->SetActive(false);
    GameObject* standing = Child(bin, "Standing");
    GameObject* fallen = Child(bin, "Fallen");
    auto* look = bin->AddComponent<ObjectCollide>();
    look->m_objectsToDisable.emplace_back(standing);
    look->m_objectsToEnable.emplace_back(fallen);
    bin->SetActive(true);
    Steps(1);
    EXPECT_TRUE(standing->activeSelf());
    // The test never hides this object, so the component must have put the untouched look in place
    // when it started.
    EXPECT_FALSE(fallen->activeSelf());

    GameObject* prop = GameObject::Create("Crate");
    prop->tag = "Prop";
    prop->transform()->SetPosition({0, 1, 0});
    // Without gravity the crate keeps overlapping the bin, so the unchanged look comes from what
    // the crate is, not from a missed contact.
    prop->AddComponent<Rigidbody>()->SetUseGravity(false);
    prop->AddComponent<SphereCollider>();
    Steps(2);
    EXPECT_FALSE(look->m_isCollided) << "props do not count";

    Follower* member = Member({0, 0, 0});
    Steps(2);
    EXPECT_TRUE(look->m_isCollided);
    EXPECT_FALSE(standing->activeSelf());
    EXPECT_TRUE(fallen->activeSelf());
    // Leaving the trigger must not undo the change, which is meant to happen once.
    member->m_rb->SetPosition({20, 0, 0});
    Steps(5);
    EXPECT_TRUE(fallen->activeSelf()) << "it never switches back";
}

// In `turn`, 60 and 10 are the tilt and yaw powers set in the test. Heading picks the tilt axis, x
// or z, and the signs of heading and side decide its direction; the yaw is +10 in these cases.
struct TipCase {
    const char* name;
    Vector3 from, to;  // the van's way past the cone at the origin
    bool useFx;
    Vector3 turn;  // expected Euler turn (effects) or angular velocity (body)
};

class TipTest : public ObjectsTest, public ::testing::WithParamInterface<TipCase> {};

// A van tagged "Player" (with a Hero that records its movement) drives past a cone: the cone
// tips once, by the van's heading and the side it passes on.
TEST_P(TipTest, APropTipsOnceWhenAVehicleRunsIntoIt) {
    const TipCase& c = GetParam();
    GameObject* cone = Zone("Cone", {0, 0.5f, 0}, {1, 1, 1});
    cone->SetActive(false);
    auto* tip = cone->AddComponent<PropsEffects>();
    // All powers and flags are set while the cone is inactive, before the van can reach it.
    tip->m_effectPower = 60.0f;
    tip->m_yRotatePower = 10.0f;
    tip->m_useFx = c.useFx;
    tip->m_dontCollde = true;
    Rigidbody* coneBody = nullptr;
    if (!c.useFx) {
        coneBody = cone->AddComponent<Rigidbody>();
        coneBody->SetUseGravity(false);
        // Without drag the spin is not slowed after the hit, so it can still be read when the van
        // has gone.
        coneBody->SetAngularDrag(0.0f);
    }
    cone->SetActive(true);

    MoveBetweenPoints* route = Route({c.from, c.to}, MoveBetweenPoints::Loop::None, "Van Route");
    GameObject* van = route->m_movedRigidbogy->gameObject();
    Object::Destroy(van->GetComponent<MoveTrigger>());
    van->tag = "Player";
    van->AddComponent<Hero>();
    // The clock runs to 2.5 s, past this move time, so the van has gone by and a second tip would
    // show as a wrong final turn.
    route->m_moveTime = 2.0f;
    RunTo(2.5f);
    EXPECT_TRUE(tip->isWorked);
    EXPECT_EQ(cone->tag, "NoCollide");
    // Rotations are compared by the angle between them, since an Euler x of -60 would read back as
    // 300. In the body case only direction counts: (0, 10, -60) normalizes to about (0, 0.16,
    // -0.99).
    if (c.useFx)
        EXPECT_LT(Quaternion::Angle(cone->transform()->rotation(), Quaternion::Euler(c.turn)), 1.0f)
            << "now " << cone->transform()->eulerAngles().x << ", " << cone->transform()->eulerAngles().y << ", "
            << cone->transform()->eulerAngles().z;
    else  // the body caps its spin, so only the axis is checked
        EXPECT_TRUE(Near(coneBody->angularVelocity().normalized(), c.turn.normalized(), 0.02f));
}

INSTANTIATE_TEST_SUITE_P(
    Vans, TipTest,
    ::testing::Values(
        // Heading +x on the cone's +z side: s = +1, k = -1, a turn of -60 about x and +10 about y.
        TipCase{"AlongXTurnedByEffects", {-6, 0, 0.8f}, {6, 0, 0.8f}, true, {-60, 10, 0}},
        // Heading +z on the cone's -x side: s = -1, k = +1, a turn of -60 about z.
        TipCase{"AlongZTurnedByEffects", {-0.8f, 0, -6}, {-0.8f, 0, 6}, true, {0, 10, -60}},
        TipCase{"AlongZSpunByItsBody", {-0.8f, 0, -6}, {-0.8f, 0, 6}, false, {0, 10, -60}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Ramp height ----

TEST_F(ObjectsTest, TheRampProbeMeasuresOnlyRamps) {
    GameObject* ramp = GameObject::Create("Ramp");
    ramp->tag = "TramplinBound";
    // Ramp and road share a layer, so the probe's ray can hit either. Only the tag tells them
    // apart.
    ramp->layer = LayerMask::NameToLayer("Raycast");
    ramp->transform()->SetPosition({0, 0.5f, 0});
    ramp->AddComponent<BoxCollider>()->SetSize({4, 1, 4});  // top at y = 1
    GameObject* road = GameObject::Create("Road");
    road->layer = LayerMask::NameToLayer("Raycast");
    road->transform()->SetPosition({10, -0.5f, 0});
    road->AddComponent<BoxCollider>()->SetSize({4, 1, 4});  // top at y = 0
    auto* probe = GameObject::Create("Probe")->AddComponent<LineHeight>();
    // A step passes before each probe so that physics knows the new colliders and the moved probe.
    Steps(1);

    probe->UpdateRay();
    EXPECT_TRUE(probe->m_isOnTraplin);
    // The ramp's top is at 1, which is 4 below height 5; adding 0.2 gives 1.2.
    EXPECT_NEAR(probe->y, 5.0f - 4.0f + 0.2f, 1e-4f);
    // The probe is now over the road, which spans x from 8 to 12. The flag clears, but the ramp's
    // 1.2 is kept rather than replaced by a road height.
    probe->transform()->SetPosition({10, 0, 0});
    Steps(1);
    probe->UpdateRay();
    EXPECT_FALSE(probe->m_isOnTraplin);
    EXPECT_NEAR(probe->y, 1.2f, 1e-4f) << "a plain road leaves the height as it was";
    // At x = 30 there is nothing below. Unlike the plain road, a ray that hits nothing resets the
    // height to 0.
    probe->transform()->SetPosition({30, 0, 0});
    Steps(1);
    probe->UpdateRay();
    EXPECT_FALSE(probe->m_isOnTraplin);
    EXPECT_EQ(probe->y, 0.0f);
}

}  // namespace
}  // namespace objects_test
