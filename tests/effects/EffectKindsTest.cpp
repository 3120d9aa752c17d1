/*
 * Runs effects on an object's EffectProc and compares its transform or active state at chosen
 * frames with values worked out by hand. A test queues effects through GetProc and AddEffect, then
 * advances the engine with Frames. The first frame after queueing starts the effect at time 0, so
 * frame n shows the state at (n - 1) / 60 s. That is why an effect of 1 s is checked after 1, 31
 * and 61 frames, and why one frame earlier it must still be queued.
 */
#include <cmath>
#include <functional>
#include <vector>

#include "effects/FxGravity.h"
#include "effects/FxMove.h"
#include "effects/FxMoveTo.h"
#include "effects/FxObjectEnable.h"
#include "effects/FxRotateQ.h"
#include "effects/FxRotateX.h"
#include "effects/FxRotateXYZ.h"
#include "effects/FxRotateY.h"
#include "effects/FxRotateZ.h"
#include "effects/FxScale.h"
#include "effects/FxScaleLoop.h"
#include "effects/FxScaleTo.h"
#include "effects/FxTurnActive.h"
#include "platform/core/Mathf.h"
#include "tests/effects/EffectFixture.h"

namespace {

using namespace effects_test;

// Every table row runs 1 s (60 frames): the start is the first frame (progress 0), the middle
// is 0.5 s in (progress sin(pi/4) = 0.70710678) and the end is 1 s in (progress 1).
constexpr float kMid = 0.70710678f;

class EffectKindsTest : public EffectTest {
protected:
    // A mover under a parent that is offset, scaled and turned, so local and world values differ.
    GameObject* MakeMover() {
        // The parent's scale turns the local (1, 2, 3) into (2, 4, 6), which its rotation and
        // offset then carry into world space. An effect that worked in the wrong space would miss
        // the expected values.
        GameObject* parent = Make("parent");
        parent->transform()->SetPosition({100, 0, 0});
        parent->transform()->SetLocalScale({2, 2, 2});
        parent->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
        GameObject* go = Make("mover", parent);
        go->transform()->SetLocalPosition({1, 2, 3});
        return go;
    }
};

TEST_F(EffectKindsTest, InterpolatingKindsMoveAndScaleAlongTheSineEaseOut) {
    using Add = std::function<void(EffectProc*)>;
    using Read = std::function<Vector3(Transform*)>;
    // A row's reader must match the space its effect works in: for FxMoveTo, true after the goal
    // means the local position and false the world position.
    const Read local = [](Transform* t) { return t->localPosition(); };
    const Read world = [](Transform* t) { return t->position(); };
    const Read scale = [](Transform* t) { return t->localScale(); };
    struct Case {
        const char* name;
        Add add;
        Read read;
        Vector3 start, middle, end;
    };
    // The mover's world position is (100, 0, 0) + Euler(0, 45, 0) * (2, 4, 6).
    const Vector3 worldStart = Vector3(100, 0, 0) + Quaternion::Euler(0, 45, 0) * Vector3(2, 4, 6);
    // The parent's turn about Y leaves heights alone, so worldStart is about (105.66, 4, 2.83) and
    // only x and z change on the way to this goal.
    const Vector3 worldGoal{110, 4, 6};
    // Each middle is start + (end - start) * kMid, so the first row's x is 1 + 4 * 0.7071 = 3.83.
    // FxMove takes an offset where FxMoveTo takes a goal: (1, 2, 3) plus (0, -2, 6) ends at (1, 0,
    // 9).
    const Case cases[] = {
        {"FxMoveTo local", [](EffectProc* p) { p->AddEffect(std::make_unique<FxMoveTo>(Vector3(5, 2, -1), true, 1.0f, false)); },
         local, {1, 2, 3}, {1 + 4 * kMid, 2, 3 - 4 * kMid}, {5, 2, -1}},
        {"FxMoveTo world", [&](EffectProc* p) { p->AddEffect(std::make_unique<FxMoveTo>(worldGoal, false, 1.0f, false)); },
         world, worldStart, worldStart + (worldGoal - worldStart) * kMid, worldGoal},
        {"FxMove", [](EffectProc* p) { p->AddEffect(std::make_unique<FxMove>(Vector3(0, -2, 6), 1.0f, false)); },
         local, {1, 2, 3}, {1, 2 - 2 * kMid, 3 + 6 * kMid}, {1, 0, 9}},
        {"FxScale uniform", [](EffectProc* p) { p->AddEffect(std::make_unique<FxScale>(0.0f, 2.0f, 1.0f, false)); },
         scale, {0, 0, 0}, {2 * kMid, 2 * kMid, 2 * kMid}, {2, 2, 2}},
        {"FxScale vectors",
         [](EffectProc* p) { p->AddEffect(std::make_unique<FxScale>(Vector3(1, 1, 1), Vector3(1, 3, 0.5f), 1.0f, false)); },
         scale, {1, 1, 1}, {1, 1 + 2 * kMid, 1 - 0.5f * kMid}, {1, 3, 0.5f}},
        {"FxScaleTo",
         [](EffectProc* p) {
             // FxScaleTo is given only a goal and takes its start from the object, so the uneven
             // start scale has to be in place first.
             p->transform()->SetLocalScale({0.5f, 1, 1.5f});
             p->AddEffect(std::make_unique<FxScaleTo>(Vector3(2, 2, 2), 1.0f, false));
         },
         scale, {0.5f, 1, 1.5f}, {0.5f + 1.5f * kMid, 1 + kMid, 1.5f + 0.5f * kMid}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeMover()->transform();
        EffectProc* proc = EffectProc::GetProc(t->gameObject());
        c.add(proc);
        Frames(1);
        ExpectNear(c.read(t), c.start);
        Frames(30);
        ExpectNear(c.read(t), c.middle);
        // This makes 60 frames, or 59/60 s, so the effect must still be queued. The next frame
        // reaches 1 s, writes the end value and drops the effect.
        Frames(29);
        EXPECT_TRUE(proc->HasEffects());
        Frames(1);
        EXPECT_FALSE(proc->HasEffects());
        ExpectNear(c.read(t), c.end);
        // Extra frames show that nothing goes on moving the object once the runner is empty.
        Frames(10);
        ExpectNear(c.read(t), c.end);
    }
}

TEST_F(EffectKindsTest, RotatingKindsTurnAlongTheSineEaseOut) {
    using Read = std::function<Quaternion(Transform*)>;
    const Read local = [](Transform* t) { return t->localRotation(); };
    const Read world = [](Transform* t) { return t->rotation(); };
    struct Case {
        const char* name;
        // Seeds the angles a single-axis effect must preserve, such as the 30 and 20 of the first
        // row. FxRotateXYZ drives all three, so its fives must be gone in the first frame.
        Vector3 initialLocalEuler;
        std::function<void(EffectProc*)> add;
        Read read;
        Vector3 start, middle, end;  // Euler angles in the read space
    };
    const Case cases[] = {
        // The other two angles are read back from the object every frame and kept.
        {"FxRotateX local", {0, 30, 20}, [](EffectProc* p) { p->AddEffect(std::make_unique<FxRotateX>(10, 50, true, 1.0f, false)); },
         local, {10, 30, 20}, {10 + 40 * kMid, 30, 20}, {50, 30, 20}},
        // World: the parent turns the mover by 45 degrees about Y, which FxRotateY overrides.
        {"FxRotateY world", {15, 0, 0}, [](EffectProc* p) { p->AddEffect(std::make_unique<FxRotateY>(-30, 60, false, 1.0f, false)); },
         world, {15, -30, 0}, {15, -30 + 90 * kMid, 0}, {15, 60, 0}},
        {"FxRotateZ local", {20, 0, 0}, [](EffectProc* p) { p->AddEffect(std::make_unique<FxRotateZ>(0, -90, true, 1.0f, false)); },
         local, {20, 0, 0}, {20, 0, -90 * kMid}, {20, 0, -90}},
        {"FxRotateXYZ", {5, 5, 5},
         [](EffectProc* p) { p->AddEffect(std::make_unique<FxRotateXYZ>(Vector3(0, 0, 0), Vector3(30, 60, -90), 1.0f, false)); },
         local, {0, 0, 0}, {30 * kMid, 60 * kMid, -90 * kMid}, {30, 60, -90}},
        // A normalised blend of identity and a quarter turn about Y: 2 atan(0.5 / 0.79289322) at the middle.
        {"FxRotateQ world", {0, 0, 0},
         [](EffectProc* p) {
             // At progress 0.7071 the blend has y = 0.7071 * 0.7071 = 0.5 and w = 0.2929 + 0.5 =
             // 0.7929, which is 64.47 degrees. A constant-speed blend would give 90 * 0.7071 =
             // 63.64, far outside the 0.05 degree tolerance, so the row pins the kind of blend.
             p->AddEffect(std::make_unique<FxRotateQ>(Quaternion::identity, Quaternion::Euler(0, 90, 0), false, 1.0f, false));
         },
         world, {0, 0, 0}, {0, 64.471221f, 0}, {0, 90, 0}},
        {"FxRotateQ local", {0, 0, 0},
         [](EffectProc* p) {
             // Under the parent's 45 degree turn, a local heading of 90 is a world heading of 135,
             // so this row and the one before it cannot both pass if the space flag is ignored.
             p->AddEffect(std::make_unique<FxRotateQ>(Quaternion::identity, Quaternion::Euler(0, 90, 0), true, 1.0f, false));
         },
         local, {0, 0, 0}, {0, 64.471221f, 0}, {0, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeMover()->transform();
        t->SetLocalEulerAngles(c.initialLocalEuler);
        c.add(EffectProc::GetProc(t->gameObject()));
        Frames(1);
        // Compares the angle between the rotations, because different Euler triples can describe
        // the same one, such as -90 and 270 about Z.
        ExpectSameRotation(c.read(t), c.start);
        Frames(30);
        ExpectSameRotation(c.read(t), c.middle);
        Frames(30);
        EXPECT_FALSE(EffectProc::GetProc(t->gameObject())->HasEffects());
        ExpectSameRotation(c.read(t), c.end);
    }
}

TEST_F(EffectKindsTest, RotateQLandsExactlyOnItsLastRotation) {
    GameObject* go = Make();
    const Quaternion to = Quaternion::Euler(10, 200, -35);
    EffectProc::GetProc(go)->AddEffect(std::make_unique<FxRotateQ>(Quaternion::Euler(0, 20, 0), to, true, 0.5f, false));
    // Half a second is 30 frames after the starting one, so frame 31 is the landing frame.
    Frames(31);
    const Quaternion q = go->transform()->localRotation();
    // Exact equality is meant: blending and normalising could leave the last bits off, so the end
    // has to be the given quaternion itself.
    EXPECT_EQ(q.x, to.x);
    EXPECT_EQ(q.y, to.y);
    EXPECT_EQ(q.z, to.z);
    EXPECT_EQ(q.w, to.w);
}

TEST_F(EffectKindsTest, RotateYAFullTurnEndsAtThreeSixtyKeepingXAndZ) {
    GameObject* go = Make();
    go->transform()->SetLocalEulerAngles({20, 0, 35});
    // As rotations, 0 and 360 degrees are equal, so a quaternion blend would stand still. The
    // angle itself must be blended, passing 254.6 degrees at the middle.
    EffectProc::GetProc(go)->AddEffect(std::make_unique<FxRotateY>(0, 360, true, 1.0f, false));
    Frames(31);
    ExpectSameRotation(go->transform()->localRotation(), {20, 360 * kMid, 35});
    Frames(30);
    EXPECT_FALSE(EffectProc::GetProc(go)->HasEffects());
    ExpectSameRotation(go->transform()->localRotation(), {20, 360, 35});
    // Guards against drift: x and z go through the object's rotation and back in each frame, and
    // small errors could add up over the turn.
    const Vector3 e = go->transform()->localEulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3f);
    EXPECT_NEAR(e.z, 35, 1e-3f);
}

TEST_F(EffectKindsTest, ScaleToBehindAPauseStartsFromTheScaleAtThePausesEnd) {
    GameObject* go = Make();
    EffectProc* proc = EffectProc::GetProc(go);
    proc->AddEffect(std::make_unique<Effect>(1.0f));
    proc->AddEffect(std::make_unique<FxScaleTo>(Vector3(3, 3, 3), 1.0f, false));
    Frames(30);
    go->transform()->SetLocalScale({2, 2, 2});  // something else grows it during the pause
    Frames(31);  // frame 61: the pause ends and the scale starts
    // Had the effect read its start when it was queued, it would begin from the scale before the
    // growth and miss the 2. From here it covers 3 - 2 = 1, hence 2 + kMid at its middle.
    ExpectNear(go->transform()->localScale(), {2, 2, 2});
    Frames(30);
    ExpectNear(go->transform()->localScale(), Vector3::one * (2 + kMid));
    Frames(30);
    EXPECT_EQ(go->transform()->localScale(), Vector3(3, 3, 3));
}

// Follow mode toward an object 10 units off: within 3 units from 0.5 s in (sin(0.4833 pi/2)
// = 0.688 leaves 3.12, sin(pi/4) leaves 2.93), so the action runs in each of the last 31 frames.
TEST_F(EffectKindsTest, FollowModeCallsItsActionInEveryFrameWithinDistance) {
    GameObject* go = Make();
    GameObject* goal = Make("goal");
    goal->transform()->SetPosition({10, 0, 0});
    std::vector<int> calls;
    EffectProc::GetProc(go)->AddEffect(
        std::make_unique<FxMoveTo>(goal, false, 3.0f, [&] { calls.push_back(Time::frameCount()); }, 1.0f, false));
    Frames(70);
    std::vector<int> expected;
    // Both ends count: the action also runs in frame 61, the effect's last.
    for (int frame = 31; frame <= 61; ++frame) expected.push_back(frame);
    EXPECT_EQ(calls, expected);
    // The distance only triggers the action; it does not stop the move, which still ends on the
    // goal itself.
    EXPECT_EQ(go->transform()->position(), Vector3(10, 0, 0));
}

TEST_F(EffectKindsTest, FollowModeChasesAMovingObjectAndHoldsWhenItIsGone) {
    GameObject* go = Make();
    GameObject* goal = Make("goal");
    goal->transform()->SetPosition({10, 0, 0});
    EffectProc::GetProc(go)->AddEffect(std::make_unique<FxMoveTo>(goal, false, 0.0f, nullptr, 1.0f, false));
    Frames(21);  // 1/3 of the time: half way
    ExpectNear(go->transform()->position(), {5, 0, 0});
    // The position is worked out afresh from the fixed start and the goal's present place, not
    // stepped on from the last position. Ten frames later z is therefore already 4 * 0.7071 =
    // 2.83, as if the goal had always been there.
    goal->transform()->SetPosition({10, 0, 4});
    Frames(10);  // 0.5 s in: the origin plus sin(pi/4) of the way to where the goal is now
    ExpectNear(go->transform()->position(), Vector3(10, 0, 4) * kMid);
    Object::Destroy(goal);
    Frames(1);  // the goal lives to the end of this frame
    // Frame 32 is 31/60 s in, where the ease gives 0.7254: the object stays at about (7.25, 0,
    // 2.90), the last place worked out while the goal existed.
    const Vector3 held = Vector3(10, 0, 4) * std::sin(31.0f / 60.0f * Mathf::PI / 2);
    ExpectNear(go->transform()->position(), held);
    Frames(40);
    ExpectNear(go->transform()->position(), held);
    // Losing the goal does not end the effect early or leave it stuck; 72 frames have passed and
    // its 1 s ran out at frame 61.
    EXPECT_FALSE(EffectProc::GetProc(go)->HasEffects());
}

TEST_F(EffectKindsTest, GravityTossesWithAPerFrameStepForTwoSeconds) {
    GameObject* go = Make();
    EffectProc* proc = EffectProc::GetProc(go);
    Effect* fx = proc->AddEffect(std::make_unique<FxGravity>());
    EXPECT_TRUE(fx->IsNext());
    // After n frames: y = 0.2 n - (0.5 / 60) n (n + 1) / 2.
    Frames(1);
    // The pull is taken off before the move, so the first frame already rises by 0.2 - 0.5 / 60
    // and not by the full 0.2.
    EXPECT_NEAR(go->transform()->position().y, 0.19166667f, 1e-5f);
    Frames(59);
    EXPECT_NEAR(go->transform()->position().y, -3.25f, 1e-3f);
    // Two seconds make 121 steps, not 120, because the starting frame moves the object too: 24.2 -
    // 7381 / 120 = -37.308.
    Frames(61);  // 2 s after the start: the last step
    EXPECT_NEAR(go->transform()->position().y, -37.308333f, 1e-3f);
    EXPECT_FALSE(proc->HasEffects());
    Frames(5);
    EXPECT_NEAR(go->transform()->position().y, -37.308333f, 1e-3f);

    GameObject* other = Make();
    // The argument replaces the default toss and is a distance per frame, not per second: x gains
    // 1 in each of the two frames while the pull acts on y alone.
    EffectProc::GetProc(other)->AddEffect(std::make_unique<FxGravity>(Vector3(1, 0, 0)));
    Frames(2);
    EXPECT_NEAR(other->transform()->position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(other->transform()->position().y, -0.025f, 1e-5f);  // -(1 + 2) * 0.5 / 60
}

TEST_F(EffectKindsTest, ScaleLoopPulsesForeverAndLetsTheEffectsBehindRunAtOnce) {
    GameObject* go = Make();
    EffectProc* proc = EffectProc::GetProc(go);
    // The scale is 1 + |sin(pi * t)|: the third argument is the angular speed, and the absolute
    // value makes the pulse repeat every second instead of every two.
    Effect* loop = proc->AddEffect(std::make_unique<FxScaleLoop>(1.0f, 2.0f, Mathf::PI));
    EXPECT_TRUE(loop->IsNext());
    auto behind = AddProbe(go, 0.5f);
    Frames(16);  // 0.25 s in: 1 + |sin(pi / 4)|
    ExpectNear(go->transform()->localScale(), Vector3::one * (1 + kMid));
    EXPECT_EQ(behind->startFrame, 1);
    Frames(15);  // 0.5 s: the top of the pulse
    ExpectNear(go->transform()->localScale(), {2, 2, 2});
    Frames(30);  // 1 s: back to the bottom
    ExpectNear(go->transform()->localScale(), {1, 1, 1});
    Frames(30);  // 1.5 s: the sine is -1, the pulse at its top again
    ExpectNear(go->transform()->localScale(), {2, 2, 2});
    Frames(600);
    // The probe was not held up by the loop: it started in frame 1 and its 0.5 s were up in frame
    // 31.
    EXPECT_EQ(behind->endFrame, 31);
    EXPECT_TRUE(proc->HasEffects());
    EXPECT_EQ(proc->BackEffect(), loop);
    // An endless loop adds nothing to the remaining time, so zero here does not mean that the
    // runner is empty; HasEffects tells that.
    EXPECT_EQ(proc->TotalTimeToEnd(), 0.0f);
}

TEST_F(EffectKindsTest, EndTriggeredKindsActOnceWhenTheirTimeIsUp) {
    GameObject* car = Make("car");
    GameObject* lamp = Make("Lamp", car);
    GameObject* sign = Make("sign");
    lamp->SetActive(false);
    GameObject* other = Make("other");
    EffectProc* proc = EffectProc::GetProc(car);
    // The target name sends this effect to the child instead of the runner's own object. Its last
    // argument, true, lets the sign's effect run alongside, so both finish at 0.5 s.
    proc->AddEffect(std::make_unique<FxTurnActive>(true, 0.5f, true))->SetTargetObjName("Lamp");
    proc->AddEffect(std::make_unique<FxObjectEnable>(sign, false, 0.5f, false));
    // Without a target name it acts on the car. The sign's effect does not let others pass, so
    // this one starts at 0.5 s and ends at 1 s.
    proc->AddEffect(std::make_unique<FxTurnActive>(false, 0.5f, false));
    Frames(30);
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_TRUE(sign->activeSelf());
    Frames(1);  // 0.5 s: the lamp goes on and the sign off; the runner's own object stays
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_TRUE(car->activeSelf());
    // Both are flipped back by hand, so an effect that acted a second time would show in the
    // checks below.
    lamp->SetActive(false);
    sign->SetActive(true);
    Frames(29);
    EXPECT_TRUE(car->activeSelf());
    Frames(1);  // 1 s: the last one switches the car itself off
    EXPECT_FALSE(car->activeSelf());
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    EXPECT_FALSE(proc->HasEffects());
}

}  // namespace
