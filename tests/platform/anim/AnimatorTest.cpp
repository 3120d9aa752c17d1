/*
 * Checks the animator's state machine: conditions, triggers, exit times, blends, any-state
 * transitions, direct jumps, resets and cloning. Most tests load the shared kMachine text, set
 * parameters, step a counted number of 1/60 s frames and then read the state name, normalized time
 * or pose. Parameter changes act on the state when a frame is stepped, while Play, Rebind and
 * reactivation show their result at once. Two parameterized suites build a small controller per
 * case, one for condition modes and one for exit times. Frame counts are chosen against clip and
 * blend lengths, so changing either means recalculating them.
 */
#include <cmath>
#include <functional>

#include "tests/platform/anim/AnimatorFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// idle -> kick on the trigger "Kick"; kick (0.5 s, once) -> idle at exit time 0.81;
// move on "Move"; any state -> die on "Die". "Up" defaults to true for Rebind.
const char* kMachine = R"({
  "parameters": [
    { "name": "Move", "type": "bool" }, { "name": "Up", "type": "bool", "default": true },
    { "name": "Speed", "type": "float", "default": 1.5 }, { "name": "Kick", "type": "trigger" },
    { "name": "Die", "type": "trigger" }
  ],
  "clips": [
    { "name": "idle", "length": 1.0, "loop": true }, { "name": "run", "length": 0.5, "loop": true },
    { "name": "kick", "length": 0.5 }, { "name": "die", "length": 1.0 }
  ],
  "defaultState": "idle",
  "anyState": [{ "to": "die", "conditions": [{ "parameter": "Die", "mode": "If" }] }],
  "states": [
    { "name": "idle", "clip": "idle", "transitions": [
      { "to": "kick", "conditions": [{ "parameter": "Kick", "mode": "If" }] },
      { "to": "move", "conditions": [{ "parameter": "Move", "mode": "If" }], "duration": 0.2 } ] },
    { "name": "move", "clip": "run", "transitions": [
      { "to": "idle", "conditions": [{ "parameter": "Move", "mode": "IfNot" }] } ] },
    { "name": "kick", "clip": "kick", "transitions": [{ "to": "idle", "exitTime": 0.81 }] },
    { "name": "die", "clip": "die" }
  ]
})";

struct ConditionCase {
    const char* name;
    const char* type;
    const char* mode;
    float threshold;
    std::function<void(Animator*)> set;  // null: leave the default
    bool fires;
};
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class AnimatorConditionTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

// The controller is assembled around one parameter "p" of the case's type and a single conditional
// transition. Both states share a clip and the transition has no exit time or duration, so after
// one frame the state name depends on the condition alone.
TEST_P(AnimatorConditionTest, TransitionFiresExactlyWhenItsConditionHolds) {
    const ConditionCase& c = GetParam();
    const std::string json = std::string(R"({ "parameters": [{ "name": "p", "type": ")") + c.type + R"(" }],
      "clips": [{ "name": "c", "length": 1 }],
      "states": [
        { "name": "from", "clip": "c", "transitions": [{ "to": "to", "conditions": [
          { "parameter": "p", "mode": ")" + c.mode + R"(", "threshold": )" + std::to_string(c.threshold) + R"( }] }] },
        { "name": "to", "clip": "c" } ] })";
    Animator* a = MakeAnimator(Controller(json));
    // An empty std::function tests false, so the cases that pass nullptr keep the parameter's
    // default value.
    if (c.set) c.set(a);
    Frames(1);
    EXPECT_EQ(a->GetCurrentStateName(), c.fires ? "to" : "from");
}

// The threshold cases pin down that Greater and Less are strict: a value of exactly 0.5 satisfies
// neither. The last case sets an int parameter through SetFloat, which must leave it at 0, so
// Equals 1 does not hold.
INSTANTIATE_TEST_SUITE_P(
    Modes, AnimatorConditionTest,
    ::testing::Values(
        ConditionCase{"IfBoolSet", "bool", "If", 0, [](Animator* a) { a->SetBool("p", true); }, true},
        ConditionCase{"IfBoolDefault", "bool", "If", 0, nullptr, false},
        ConditionCase{"IfNotBoolDefault", "bool", "IfNot", 0, nullptr, true},
        ConditionCase{"IfNotBoolSet", "bool", "IfNot", 0, [](Animator* a) { a->SetBool("p", true); }, false},
        ConditionCase{"IfTrigger", "trigger", "If", 0, [](Animator* a) { a->SetTrigger("p"); }, true},
        ConditionCase{"IfTriggerReset", "trigger", "If", 0, [](Animator* a) { a->SetTrigger("p"); a->ResetTrigger("p"); }, false},
        ConditionCase{"GreaterAbove", "float", "Greater", 0.5f, [](Animator* a) { a->SetFloat("p", 0.6f); }, true},
        ConditionCase{"GreaterAtThreshold", "float", "Greater", 0.5f, [](Animator* a) { a->SetFloat("p", 0.5f); }, false},
        ConditionCase{"LessBelow", "float", "Less", 0.5f, [](Animator* a) { a->SetFloat("p", 0.4f); }, true},
        ConditionCase{"LessAtThreshold", "float", "Less", 0.5f, [](Animator* a) { a->SetFloat("p", 0.5f); }, false},
        ConditionCase{"IntGreater", "int", "Greater", 2, [](Animator* a) { a->SetInteger("p", 3); }, true},
        ConditionCase{"IntEquals", "int", "Equals", 3, [](Animator* a) { a->SetInteger("p", 3); }, true},
        ConditionCase{"IntEqualsOther", "int", "Equals", 3, [](Animator* a) { a->SetInteger("p", 2); }, false},
        ConditionCase{"IntNotEqual", "int", "NotEqual", 3, [](Animator* a) { a->SetInteger("p", 2); }, true},
        ConditionCase{"IntNotEqualSame", "int", "NotEqual", 3, [](Animator* a) { a->SetInteger("p", 3); }, false},
        ConditionCase{"WrongTypeSetterIsIgnored", "int", "Equals", 1, [](Animator* a) { a->SetFloat("p", 1.0f); }, false}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
    Animator* a = MakeAnimator(Controller(kMachine));
    a->SetTrigger("Kick");
    // GetBool also reads triggers, which is how these tests see whether one is still pending.
    EXPECT_TRUE(a->GetBool("Kick"));
    Frames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "kick");
    EXPECT_FALSE(a->GetBool("Kick"));
    // The kick leaves at 0.405 s and these frames run to about 0.52 s. A trigger that was still
    // set would have started a second kick from idle.
    Frames(30);  // the kick ends and nothing sends it back
    EXPECT_EQ(a->GetCurrentStateName(), "idle");
}

TEST_F(AnimatorTest, TriggerWaitsWhileItsTransitionCannotFire) {
    // In "move" no transition uses Kick: it stays set and fires once back in idle.
    Animator* a = MakeAnimator(Controller(kMachine));
    a->SetBool("Move", true);
    // 13 frames are about 0.217 s. Before the blend ends "idle" would still be the current state.
    Frames(13);  // past the 0.2 s blend into "move"
    a->SetTrigger("Kick");
    Frames(5);
    EXPECT_EQ(a->GetCurrentStateName(), "move");
    EXPECT_TRUE(a->GetBool("Kick"));
    a->SetBool("Move", false);
    // The trigger set in "move" has outlived that state, so the second frame can use it without
    // another SetTrigger.
    Frames(2);  // move -> idle, then idle -> kick (one transition per instant)
    EXPECT_EQ(a->GetCurrentStateName(), "kick");
    EXPECT_FALSE(a->GetBool("Kick"));
}

TEST_F(AnimatorTest, ExitTimeLeavesInTheFrameThatPassesItAndCarriesTheRestOver) {
    Animator* a = MakeAnimator(Controller(kMachine));
    a->SetTrigger("Kick");
    Frames(1);  // entered at the start of frame 1, then played one frame
    ASSERT_TRUE(a->IsInState("kick"));
    // Exit at 0.81 of 0.5 s = 0.405 s into the kick, inside frame 25.
    int left = 0;
    // Stepping one frame at a time finds the exact frame of the exit; left stays 0 if the kick is
    // not left within 40 frames.
    for (int frame = 2; frame <= 40 && !left; ++frame) {
        Frames(1);
        if (a->IsInState("idle")) left = frame;
    }
    const double exitAt = 0.405;
    // With left at 25, the frame ends at 0.4167 s and began at 0.4 s, so 0.405 lies inside it. The
    // remaining 0.0117 s is what idle must already have played.
    EXPECT_GT(left * static_cast<double>(kFrame), exitAt);
    EXPECT_LE((left - 1) * static_cast<double>(kFrame), exitAt + 1e-6);
    // The time past the exit already played in idle (1 s clip).
    EXPECT_NEAR(a->GetCurrentNormalizedTime(), left * kFrame - exitAt, 1e-4);
}

TEST_F(AnimatorTest, AnyStateTransitionFromEveryStateButNotToItself) {
    Animator* a = MakeAnimator(Controller(kMachine));
    for (const char* state : {"idle", "move", "kick"}) {
        // Starting over clears what the previous round left behind, so each state is tested from
        // the same parameters.
        a->Rebind();
        a->Play(state);
        a->SetTrigger("Die");
        Frames(1);
        // From "move" the way back to idle holds too, as Move is false, yet the any-state
        // transition has to win.
        EXPECT_EQ(a->GetCurrentStateName(), "die") << "from " << state;
    }
    Frames(10);
    // The animator is now in "die" itself. A restart would bring the time back to one frame, so
    // comparing with the earlier time tells the two apart.
    const float before = a->GetCurrentNormalizedTime();
    a->SetTrigger("Die");
    Frames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "die");
    EXPECT_NEAR(a->GetCurrentNormalizedTime(), before + kFrame, 1e-5);  // not restarted
    EXPECT_TRUE(a->GetBool("Die"));                                    // nor consumed
}

TEST_F(AnimatorTest, AnyStateMayRestartItselfWhenAllowed) {
    AnimatorController* c = Controller(R"({ "parameters": [{ "name": "Hit", "type": "trigger" }],
      "clips": [{ "name": "c", "length": 1 }],
      "anyState": [{ "to": "hurt", "conditions": [{ "parameter": "Hit", "mode": "If" }], "canTransitionToSelf": true }],
      "states": [{ "name": "idle", "clip": "c" }, { "name": "hurt", "clip": "c" }] })");
    Animator* a = MakeAnimator(c);
    a->SetTrigger("Hit");
    Frames(20);
    a->SetTrigger("Hit");
    // The second trigger arrives while "hurt" is already playing. It restarts at the beginning of
    // this frame and then plays it, giving 1/60; without the restart the time would be 21/60.
    Frames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "hurt");
    EXPECT_NEAR(a->GetCurrentNormalizedTime(), kFrame, 1e-5);
    EXPECT_FALSE(a->GetBool("Hit"));
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStateAndParameterDefaults) {
    Animator* a = MakeAnimator(Controller(kMachine));
    a->SetBool("Move", true);
    a->SetBool("Up", false);
    a->SetFloat("Speed", 7.0f);
    // Long enough to finish the 0.2 s blend, so Rebind is called from a state that is not the
    // default, with every parameter used here changed.
    Frames(13);
    a->SetTrigger("Kick");  // unused in "move": stays set
    Frames(1);
    ASSERT_EQ(a->GetCurrentStateName(), "move");
    a->Rebind();
    EXPECT_EQ(a->GetCurrentStateName(), "idle");
    EXPECT_EQ(a->GetCurrentNormalizedTime(), 0.0f);
    EXPECT_FALSE(a->GetBool("Move"));
    EXPECT_TRUE(a->GetBool("Up"));
    EXPECT_EQ(a->GetFloat("Speed"), 1.5f);
    EXPECT_FALSE(a->GetBool("Kick"));
    // Playing on shows that the reset is complete: a leftover Move or Kick would take the animator
    // out of idle again.
    Frames(3);
    EXPECT_EQ(a->GetCurrentStateName(), "idle");
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndUnknownStatesChangeNothing) {
    Animator* a = MakeAnimator(Controller(kMachine));
    Frames(3);
    // The second argument is a normalized start time. The jump needs no frame and no blend, so the
    // state is checked before the engine steps.
    a->Play("die", 0.25f);
    EXPECT_EQ(a->GetCurrentStateName(), "die");
    EXPECT_FLOAT_EQ(a->GetCurrentNormalizedTime(), 0.25f);
    EXPECT_FALSE(a->IsInTransition());
    a->Play("nowhere");
    EXPECT_EQ(a->GetCurrentStateName(), "die");
    // Reaching 0.35 shows that the unknown name did not reset the playing time either.
    Frames(6);
    EXPECT_NEAR(a->GetCurrentNormalizedTime(), 0.25f + 6 * kFrame, 1e-5);
}

TEST_F(AnimatorTest, DuringABlendTheSourceStaysCurrentAndTheTargetIsNext) {
    Animator* a = MakeAnimator(Controller(kMachine));
    Frames(6);
    a->SetBool("Move", true);
    Frames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "idle");
    EXPECT_EQ(a->GetNextStateName(), "move");
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_NEAR(a->GetCurrentNormalizedTime(), 7 * kFrame, 1e-4);  // the idle clip plays on under the blend
    AnimatorPose pose = a->GetPose();
    // These stop the test before the clip pointers are followed below.
    ASSERT_NE(pose.clip, nullptr);
    ASSERT_NE(pose.previousClip, nullptr);
    EXPECT_EQ(pose.clip->name, "run");
    EXPECT_EQ(pose.previousClip->name, "idle");
    // One frame of a 0.2 s blend gives a weight of about 0.083. It belongs to the incoming clip,
    // since pose.clip is already "run" while the current state is still "idle".
    EXPECT_NEAR(pose.weight, kFrame / 0.2f, 1e-4);
    EXPECT_NEAR(pose.previousClipTime, 7 * kFrame, 1e-4);
    // The target clip starts from 0 when the blend starts. Pose times are in seconds: the same
    // frame would be 1/30 of the 0.5 s run clip.
    EXPECT_NEAR(pose.clipTime, kFrame, 1e-4);
    // Move ends during the blend: the way back from "move" is not taken until it is current.
    a->SetBool("Move", false);
    // That makes 11 frames of blending, about 0.183 s, so the 0.2 s are not yet over.
    Frames(10);
    EXPECT_EQ(a->GetCurrentStateName(), "idle");
    EXPECT_EQ(a->GetNextStateName(), "move");
    Frames(1);  // 12 frames: the blend is over, "move" is current and at once leaves for idle
    EXPECT_EQ(a->GetNextStateName(), "");
    Frames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "idle");
    pose = a->GetPose();
    // The way back has no duration, so the animator lands in idle with a single clip at full
    // weight.
    EXPECT_EQ(pose.previousClip, nullptr);
    EXPECT_EQ(pose.weight, 1.0f);
    EXPECT_FALSE(a->IsInTransition());
}

TEST_F(AnimatorTest, AnyStateTransitionsWaitForARunningBlend) {
    Animator* a = MakeAnimator(Controller(kMachine));
    a->SetBool("Move", true);
    Frames(1);
    a->SetTrigger("Die");
    // Seven frames are about 0.117 s, still inside the 0.2 s blend, where "idle" counts as
    // current.
    Frames(6);
    EXPECT_EQ(a->GetCurrentStateName(), "idle");
    EXPECT_TRUE(a->GetBool("Die"));  // not consumed while it cannot fire
    // Fifteen frames are 0.25 s. The blend has ended by then, and the waiting trigger is taken
    // without being set again.
    Frames(8);
    EXPECT_EQ(a->GetCurrentStateName(), "die");
}

// "wait" (1 s clip) goes to "go" on the bool Go at its exit time. The exit time is tested
// only in the frame that crosses it: below 1 again at every loop, 1 or more once.
struct ExitCase {
    const char* name;
    float exitTime;
    bool loop;
    int setAtFrame;  // Go is set before this frame
    int leftInFrame;  // 0: never (within 300 frames)
};
// Lets GoogleTest show the case's name in failure messages.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class AnimatorExitTimeTest : public AnimatorTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(AnimatorExitTimeTest, AnExitTimeCountsOnlyInTheFrameThatCrossesIt) {
    const ExitCase& c = GetParam();
    const std::string json = std::string(R"({ "parameters": [{ "name": "Go", "type": "bool" }],
      "clips": [{ "name": "c", "length": 1, "loop": )") + (c.loop ? "true" : "false") + R"( }],
      "states": [
        { "name": "wait", "clip": "c", "transitions": [{ "to": "go", "exitTime": )" + std::to_string(c.exitTime) + R"(,
          "conditions": [{ "parameter": "Go", "mode": "If" }] }] },
        { "name": "go", "clip": "c" } ] })";
    Animator* a = MakeAnimator(Controller(json));
    int left = 0;
    for (int frame = 1; frame <= 300 && !left; ++frame) {
        // The bool is set before the frame is stepped, so frame 40 means after 39 frames, or 0.65
        // s. It then stays set, and only the exit time decides when the state is left.
        if (frame == c.setAtFrame) a->SetBool("Go", true);
        Frames(1);
        if (a->IsInState("go")) left = frame;
    }
    // If "go" is not entered in 300 frames (5 s), left is still 0, which is the value the cases
    // use for never.
    EXPECT_EQ(left, c.leftInFrame);
}

// The clip is 1 s long, so exit times equal seconds. An exit at 0.505 missed in frame 31 returns
// at 1.505, even in a clip that does not loop, because the normalized time runs on past 1. An exit
// at 1.505 or exactly 1.0 has no second chance: Go set in frame 100 or 70 comes too late.
INSTANTIATE_TEST_SUITE_P(
    Crossings, AnimatorExitTimeTest,
    // Exit points between frames (1/60 s): 0.505 s lies in frame 31, 1.505 s in frame 91.
    ::testing::Values(ExitCase{"SetBeforeTheExit", 0.505f, true, 10, 31},
                      ExitCase{"SetAfterTheExitWaitsForTheNextLoop", 0.505f, true, 40, 91},
                      ExitCase{"BelowOneComesRoundInAClipThatDoesNotLoop", 0.505f, false, 40, 91},
                      ExitCase{"AboveOneSetBefore", 1.505f, true, 60, 91},
                      ExitCase{"AboveOneSetAfterNeverFires", 1.505f, true, 100, 0},
                      ExitCase{"AtTheEndOfAClipSetAfterNeverFires", 1.0f, false, 70, 0}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, SpeedScalesPlaybackAndDisabledAnimatorsStartOver) {
    Animator* a = MakeAnimator(Controller(kMachine));
    a->SetSpeed(2.0f);
    // Six frames at double speed count as 12 frames of the 1 s idle clip, or 0.2.
    Frames(6);
    EXPECT_NEAR(a->GetCurrentNormalizedTime(), 12 * kFrame, 1e-5);
    a->SetSpeed(-1.0f);
    // A negative speed is clamped to zero, so a clip cannot play backwards.
    EXPECT_EQ(a->speed(), 0.0f);
    // Back to normal speed before the second half, which needs time to pass for the blend into
    // "move".
    a->SetSpeed(1.0f);

    a->SetBool("Move", true);
    Frames(13);
    a->gameObject()->SetActive(false);
    Frames(5);
    EXPECT_EQ(a->GetCurrentStateName(), "move");  // a switched-off animator holds still
    a->gameObject()->SetActive(true);
    // Reactivation itself resets the state and the parameters; no frame is stepped in between.
    EXPECT_EQ(a->GetCurrentStateName(), "idle");
    EXPECT_FALSE(a->GetBool("Move"));
}

TEST_F(AnimatorTest, ClonesPlayOnTheirOwn) {
    Animator* original = MakeAnimator(Controller(kMachine));
    original->SetBool("Move", true);
    Frames(13);
    // The original is in "move" with Move set at this point, so the clone's idle state and cleared
    // bool show that it takes the controller but not the running state.
    Animator* clone = Object::Instantiate(original);
    ASSERT_NE(clone, original);
    EXPECT_EQ(clone->controller(), original->controller());
    EXPECT_EQ(clone->GetCurrentStateName(), "idle");
    EXPECT_FALSE(clone->GetBool("Move"));
    clone->SetTrigger("Die");
    // Only the clone has Die set. The original shares the controller, yet stays in "move" because
    // parameters are kept per animator.
    Frames(1);
    EXPECT_EQ(clone->GetCurrentStateName(), "die");
    EXPECT_EQ(original->GetCurrentStateName(), "move");
}

TEST_F(AnimatorTest, UnresolvedOrMissingControllerPlaysNothing) {
    auto raw = std::make_unique<AnimatorController>();
    // The state names a clip the controller does not have, and the controller never went through
    // the loader.
    raw->states.push_back({"idle", "none", {}});
    Animator* a = MakeAnimator(raw.get());
    Frames(2);
    // An empty state name means that nothing is playing.
    EXPECT_EQ(a->GetCurrentStateName(), "");
    a->SetBool("Move", true);  // logs, does not crash
    EXPECT_FALSE(a->GetBool("Move"));
}

}  // namespace
