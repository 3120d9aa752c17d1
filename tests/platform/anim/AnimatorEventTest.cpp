/*
 * Drives animators through fixed-length frames and checks which animation events arrive, in what
 * order and in which frame. Each controller is written as JSON text, and EventProbe components
 * placed beside the Animator record the calls, so a test steps the engine first and then compares
 * the recorded list with times worked out by hand. The cases cover clock scaling, looping, one
 * long step, which objects hear an event, leaving a state, and override sets that replace clips.
 * The last test has no probe and counts logged warnings instead.
 */
#include "platform/core/Random.h"
#include "tests/platform/anim/AnimatorFixture.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// One state playing "clip" (1 s, once) with "Hit" at 0.31 s.
const char* kOneEvent = R"({ "clips": [{ "name": "clip", "length": 1, "events": [{ "time": 0.31, "function": "Hit" }] }],
  "states": [{ "name": "s", "clip": "clip" }] })";

struct TimingCase {
    const char* name;
    float speed;
    float timeScale;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case by name in a
// failure instead of dumping its bytes.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class AnimatorEventTimingTest : public AnimatorTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(AnimatorEventTimingTest, EventFiresInTheFrameWhoseGameTimePassesIt) {
    const TimingCase& c = GetParam();
    Animator* a = MakeAnimator(Controller(kOneEvent));
    auto* probe = a->gameObject()->AddComponent<EventProbe>();
    a->SetSpeed(c.speed);
    Time::SetTimeScale(c.timeScale);
    // Two seconds of unscaled time. Even at half time scale the clip advances 1 s and passes 0.31,
    // and because the clip does not loop, double speed still gives one call.
    Frames(120);
    // With either factor at zero the clip stands still at 0, so there is no call to index and the
    // checks below would not apply.
    if (c.timeScale * c.speed == 0.0f) {
        EXPECT_TRUE(probe->calls.empty());
        return;
    }
    ASSERT_EQ(probe->calls.size(), 1u);
    // Clip time is game time x speed; the frame's game time ends past the event and
    // started before it.
    const double end = probe->calls[0].frame * kFrame * c.timeScale * c.speed;
    // At normal speed 0.31 s is 18.6 frames, so the call comes in frame 19, with start 0.3 and end
    // 0.3167. At double speed it is frame 10, from 0.3 to 0.3333.
    const double start = (probe->calls[0].frame - 1) * kFrame * c.timeScale * c.speed;
    EXPECT_GT(end, 0.31);
    EXPECT_LE(start, 0.31);
    // The probe noted game time, which already contains the time scale, so only the speed is
    // multiplied in here.
    EXPECT_NEAR(probe->calls[0].time * c.speed, end, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Clock, AnimatorEventTimingTest,
                         ::testing::Values(TimingCase{"Normal", 1, 1}, TimingCase{"DoubleSpeed", 2, 1},
                                           TimingCase{"HalfTimeScale", 1, 0.5f}, TimingCase{"TimeScaleZero", 1, 0},
                                           TimingCase{"SpeedZero", 0, 1}),
                         [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, LoopingClipFiresItsEventOncePerPass) {
    Animator* a = MakeAnimator(Controller(R"({ "clips": [{ "name": "c", "length": 0.5, "loop": true,
      "events": [{ "time": 0.1, "function": "Hit" }] }], "states": [{ "name": "s", "clip": "c" }] })"));
    auto* probe = a->gameObject()->AddComponent<EventProbe>();
    // Two seconds hold four passes of 0.5 s, with events due at 0.1, 0.6, 1.1 and 1.6 s. The fifth
    // would be due at 2.1 s.
    Frames(120);
    ASSERT_EQ(probe->calls.size(), 4u);
    for (size_t k = 0; k < probe->calls.size(); ++k) {
        const double due = 0.1 + 0.5 * static_cast<double>(k);
        // The noted time is that of the frame, not of the event, so it may lie up to one frame
        // late. These due times fall exactly on frame boundaries (0.1 s is 6 frames), and the 1e-6
        // lets rounding put the call on either side.
        EXPECT_GT(probe->calls[k].time, due - 1e-6) << "pass " << k;
        EXPECT_LE(probe->calls[k].time, due + kFrame + 1e-6) << "pass " << k;
    }
}

TEST_F(AnimatorTest, LargeStepFiresEveryEventItPassesInOrder) {
    // Written out of order on purpose; five passes of 0.2 s in one frame.
    Animator* a = MakeAnimator(Controller(R"({ "clips": [{ "name": "c", "length": 0.2, "loop": true,
      "events": [{ "time": 0.15, "function": "B" }, { "time": 0.05, "function": "A" }] }],
      "states": [{ "name": "s", "clip": "c" }] })"));
    auto* probe = a->gameObject()->AddComponent<EventProbe>();
    a->SetSpeed(3.0f);
    // A third of a second at speed 3 is 1 s of clip time, or five passes. The last B is due at
    // 0.95 s and the next A at 1.05 s, so rounding near 1 s cannot change the count.
    engine.Step(1.0 / 3.0, 1.0 / 3.0);
    EXPECT_EQ(probe->Methods(), (std::vector<std::string>{"A", "B", "A", "B", "A", "B", "A", "B", "A", "B"}));
    for (const auto& call : probe->calls) EXPECT_EQ(call.frame, 1);
}

TEST_F(AnimatorTest, EventsReachEveryComponentOfTheAnimatorsObjectAndNoOther) {
    GameObject* parent = GameObject::Create("parent");
    Animator* a = MakeAnimator(Controller(kOneEvent), "model");
    a->transform()->SetParent(parent->transform());
    GameObject* child = GameObject::Create("hand");
    child->transform()->SetParent(a->transform());
    auto* own = a->gameObject()->AddComponent<EventProbe>();
    // Two probes on one object show that delivery does not stop at the first component that has
    // the method.
    auto* ownSecond = a->gameObject()->AddComponent<EventProbe>();
    auto* onParent = parent->AddComponent<EventProbe>();
    auto* onChild = child->AddComponent<EventProbe>();
    // Half a second is past the event at 0.31 s but short of the clip's end.
    Frames(30);
    EXPECT_EQ(own->Methods(), std::vector<std::string>{"Hit"});
    EXPECT_EQ(ownSecond->Methods(), std::vector<std::string>{"Hit"});
    EXPECT_TRUE(onParent->calls.empty());
    EXPECT_TRUE(onChild->calls.empty());
}

TEST_F(AnimatorTest, EventsOfAClipStopWhenItsStateIsLeft) {
    AnimatorController* c = Controller(R"({ "parameters": [{ "name": "Go", "type": "trigger" }],
      "clips": [{ "name": "a", "length": 1, "events": [{ "time": 0.5, "function": "Hit" }] },
                { "name": "b", "length": 1, "events": [{ "time": 0, "function": "A" }, { "time": 0.1, "function": "B" }] }],
      "states": [{ "name": "a", "clip": "a", "transitions": [
                   { "to": "b", "conditions": [{ "parameter": "Go", "mode": "If" }], "duration": 0.8 }] },
                 { "name": "b", "clip": "b" }, { "name": "other", "clip": "a" }] })");
    Animator* a = MakeAnimator(c);
    auto* probe = a->gameObject()->AddComponent<EventProbe>();
    // This is 0.2 s into "a", so its Hit would come due 0.3 s into the blend, well inside the 0.8
    // s.
    Frames(12);
    a->SetTrigger("Go");
    Frames(60);  // "a" still blends out for 0.8 s, but its event at 0.5 s is not heard
    EXPECT_EQ(probe->Methods(), (std::vector<std::string>{"A", "B"}));

    // A handler that jumps elsewhere ends the pass: B, due in the same frame, never comes.
    probe->calls.clear();
    // The probe stores a call before it runs this handler, so calls.back() is the call being
    // handled.
    probe->onCall = [a](EventProbe* p) {
        if (p->calls.back().method == "A") a->Play("other");
    };
    a->Play("b");
    // One 0.2 s step covers both events of "b", at 0 and 0.1 s. "other" plays clip "a", whose Hit
    // at 0.5 s is too far off to add a call.
    engine.Step(0.2, 2.0);
    EXPECT_EQ(probe->Methods(), std::vector<std::string>{"A"});
    EXPECT_EQ(a->GetCurrentStateName(), "other");
}

// fight (1 s loop, Hit at 0.5) is entered after kick (1 s once, exit time 1).
const char* kFightMachine = R"({ "parameters": [{ "name": "Move", "type": "bool" }],
  "clips": [{ "name": "fight", "length": 1, "loop": true, "events": [{ "time": 0.5, "function": "Hit" }] },
            { "name": "kick", "length": 1 }],
  "defaultState": "kick",
  "states": [{ "name": "fight", "clip": "fight" },
             { "name": "kick", "clip": "kick", "transitions": [{ "to": "fight", "exitTime": 1 }] }] })";

TEST_F(AnimatorTest, OverrideSetSwapsClipLengthsAndEvents) {
    AnimatorController* base = Controller(kFightMachine);
    // Each entry is keyed by the name of the base clip and gives the replacement's name, length,
    // loop flag and events. The states and the exit time still come from the base controller.
    AnimatorOverrideController* fast = Override(base, {{"fight", {"shot", 0.4f, true, {{0.1f, "Shot"}}}},
                                                       {"kick", {"kick_fast", 0.25f, false, {}}}});
    Animator* plain = MakeAnimator(base, "plain");
    Animator* swapped = MakeAnimator(base, "swapped");
    swapped->SetOverride(fast);
    auto* plainProbe = plain->gameObject()->AddComponent<EventProbe>();
    auto* swappedProbe = swapped->gameObject()->AddComponent<EventProbe>();
    Frames(57);  // 0.95 s
    EXPECT_EQ(plain->GetCurrentStateName(), "kick");
    EXPECT_EQ(swapped->GetCurrentStateName(), "fight");  // the short kick ended at 0.25 s
    // 0.7 s of a 0.4 s loop gives 1.75: the normalized time keeps counting whole passes instead of
    // wrapping at 1.
    EXPECT_NEAR(swapped->GetCurrentNormalizedTime(), (0.95 - 0.25) / 0.4, 1e-3);
    EXPECT_EQ(swapped->GetPose().clip->name, "shot");
    EXPECT_EQ(swappedProbe->Methods(), (std::vector<std::string>{"Shot", "Shot"}));  // at 0.35 and 0.75 s
    EXPECT_TRUE(plainProbe->calls.empty());
}

TEST_F(AnimatorTest, OverrideOfThePlayingControllerKeepsStateAndParameters) {
    AnimatorController* base = Controller(kFightMachine);
    AnimatorOverrideController* fast = Override(base, {{"fight", {"shot", 0.4f, true, {}}}});
    Animator* a = MakeAnimator(base);
    a->Play("fight");
    a->SetBool("Move", true);
    Frames(6);
    a->SetOverride(fast);
    EXPECT_EQ(a->GetCurrentStateName(), "fight");
    EXPECT_TRUE(a->GetBool("Move"));
    // The played seconds are kept, not the fraction: 0.1 s was 0.1 of the 1 s clip and becomes
    // 0.25 of the 0.4 s clip.
    EXPECT_NEAR(a->GetCurrentNormalizedTime(), 0.1f / 0.4f, 1e-4);
    // Null takes the set away, and the same state goes back to the base clip.
    a->SetOverride(nullptr);
    EXPECT_EQ(a->GetPose().clip->name, "fight");
    EXPECT_EQ(a->GetOverride(), nullptr);

    // A set of another controller brings that controller in from its default state.
    AnimatorController* other = Controller(kOneEvent);
    // Even with an empty swap list the set carries its base controller, and that alone makes the
    // animator change over.
    a->SetOverride(Override(other, {}));
    EXPECT_EQ(a->controller(), Ref<AnimatorController>(other));
    EXPECT_EQ(a->GetCurrentStateName(), "s");
}

TEST_F(AnimatorTest, EventNobodyHearsIsReportedOnce) {
    int warnings = 0;
    auto token = Debug::logMessageReceived().Subscribe([&](const std::string& text, const std::string&, LogType type) {
        // Matching both the warning level and the quoted event name keeps unrelated log messages
        // out of the count.
        if (type == LogType::Warning && text.find("'Hit'") != std::string::npos) ++warnings;
    });
    MakeAnimator(Controller(R"({ "clips": [{ "name": "c", "length": 0.25, "loop": true,
      "events": [{ "time": 0.1, "function": "Hit" }] }], "states": [{ "name": "s", "clip": "c" }] })"));
    // One second is four passes, so the event comes due four times without a receiver, yet one
    // warning is expected.
    Frames(60);
    // The handler holds a reference to the local counter, so it must be removed before this
    // function returns.
    Debug::logMessageReceived().Unsubscribe(token);
    EXPECT_EQ(warnings, 1);
}

}  // namespace
