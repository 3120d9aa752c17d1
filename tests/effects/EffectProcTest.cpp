/*
 * Steps the engine frame by frame and checks how an object's queue of timed effects starts,
 * advances, ends and drops what it holds. Tests queue effects on the object's runner, call Frames,
 * then read the transform or a probe's record, which stays readable after its effect is gone. An
 * effect gets its first update, with zero elapsed time, in the frame it starts, so one of d
 * seconds started in frame s ends in frame s + 60d. In a record, frame -1 means that the event has
 * not happened.
 */
#include <cmath>
#include <functional>

#include "effects/EffectTypes.h"
#include "effects/FxMoveTo.h"
#include "effects/FxScale.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/Mathf.h"
#include "tests/effects/EffectFixture.h"

namespace {

using namespace effects_test;

constexpr float kFrame = 1.0f / 60.0f;

class EffectProcTest : public EffectTest {};

// GetProc creates the runner on the first call and hands back the same one afterwards, so callers
// need not keep the pointer; a null object gives null.
TEST_F(EffectProcTest, GetProcAttachesOneRunnerAndAddEffectAimsAtItsObject) {
    GameObject* go = Make("car");
    EffectProc* proc = EffectProc::GetProc(go);
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(EffectProc::GetProc(go), proc);
    EXPECT_EQ(go->GetComponents<EffectProc>().size(), 1u);
    EXPECT_EQ(EffectProc::GetProc(nullptr), nullptr);

    EXPECT_EQ(proc->BackEffect(), nullptr);
    EXPECT_FALSE(proc->HasEffects());
    Effect* first = proc->AddEffect(std::make_unique<Effect>(1.0f));
    FxScale* second = proc->AddEffect(std::make_unique<FxScale>(1.0f, 2.0f, 1.0f, false));
    EXPECT_EQ(proc->BackEffect(), second);
    EXPECT_TRUE(proc->HasEffects());
    EXPECT_EQ(first->GetTargetObj(), go);
    EXPECT_EQ(second->GetTargetObj(), go);
    EXPECT_FALSE(first->IsNext());
    EXPECT_FALSE(first->isStarted());
}

TEST_F(EffectProcTest, RegisteredForContentByName) {
    RegisterEffectTypes();
    const ClassInfo* cls = ComponentFactory::Find("EffectProc");
    ASSERT_NE(cls, nullptr);
    GameObject* go = Make();
    EXPECT_NE(dynamic_cast<EffectProc*>(go->AddComponent(*cls)), nullptr);
}

// Queue [A (1 s), B (0.5 s)]: B starts in the frame A ends, 1.5 s after A started.
TEST_F(EffectProcTest, TheEffectBehindStartsInTheFrameTheFirstEnds) {
    GameObject* go = Make();
    auto a = AddProbe(go, 1.0f);
    auto b = AddProbe(go, 0.5f);
    EffectProc* proc = EffectProc::GetProc(go);
    EXPECT_NEAR(proc->TotalTimeToEnd(), 1.5f, 1e-6f);

    Frames(1);
    EXPECT_EQ(a->startFrame, 1);
    EXPECT_EQ(b->startFrame, -1);
    EXPECT_NEAR(proc->TotalTimeToEnd(), 1.5f, 1e-6f);

    Frames(90);
    EXPECT_EQ(a->endFrame, 61);
    EXPECT_EQ(b->startFrame, 61);
    EXPECT_EQ(b->endFrame, 91);
    EXPECT_NEAR(b->endTime - a->startTime, 1.5f, 1e-4f);
    EXPECT_FALSE(proc->HasEffects());
    // One Update per frame, the last with progress 1.
    ASSERT_EQ(a->coeffs.size(), 61u);
    EXPECT_EQ(a->coeffs.front(), 0.0f);
    EXPECT_EQ(a->coeffs.back(), 1.0f);
    EXPECT_EQ(b->coeffs.size(), 31u);
}

// Queue [A (3 s, next), B (0.4 s), C (0.2 s)]: A and B together, C after B while A runs on.
TEST_F(EffectProcTest, ASideBySideRunLetsTheFollowingEffectStartWhenItsCloserEnds) {
    GameObject* go = Make();
    auto a = AddProbe(go, 3.0f, true);
    auto b = AddProbe(go, 0.4f);
    auto c = AddProbe(go, 0.2f);
    EffectProc* proc = EffectProc::GetProc(go);
    EXPECT_NEAR(proc->TotalTimeToEnd(), 3.2f, 1e-6f);

    Frames(1);
    EXPECT_EQ(a->startFrame, 1);
    EXPECT_EQ(b->startFrame, 1);
    EXPECT_EQ(c->startFrame, -1);
    EXPECT_NEAR(proc->TotalTimeToEnd(), 3.2f, 1e-6f);

    Frames(29);  // frame 30: B is gone, C runs beside A
    EXPECT_EQ(b->endFrame, 25);
    EXPECT_EQ(c->startFrame, 25);
    EXPECT_EQ(a->endFrame, -1);
    // C has taken B's place as the closer of A's run, so the total is the larger of A's 3 - 29/60
    // = 2.52 s and C's 0.2 - 5/60 = 0.12 s.
    EXPECT_NEAR(proc->TotalTimeToEnd(), 3.0f - 29 * kFrame, 1e-4f);

    Frames(10);  // frame 40: only A is left, a run that nothing closes
    EXPECT_EQ(c->endFrame, 37);
    EXPECT_TRUE(proc->HasEffects());
    // Zero does not mean idle: A still has 3 - 39/60 = 2.35 s to go, but an open run adds nothing.
    // HasEffects tells whether work is left.
    EXPECT_EQ(proc->TotalTimeToEnd(), 0.0f);

    Frames(141);
    EXPECT_EQ(a->endFrame, 181);
    EXPECT_EQ(a->coeffs.size(), 181u);
    EXPECT_FALSE(proc->HasEffects());
}

// A run is a stretch of effects flagged next plus the first unflagged one, its closer. Each closed
// run adds its longest duration and the runs are summed: "two runs" gives max(2, 1) + max(0.5,
// 0.25) = 2.5.
TEST_F(EffectProcTest, TotalTimeToEndCountsEachRunByItsLongestMember) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, bool>> queue;  // duration, next
        float expected;
    };
    const Case cases[] = {
        {"empty", {}, 0.0f},
        {"one pause", {{0.7f, false}}, 0.7f},
        {"open run adds nothing", {{1.0f, true}, {2.0f, true}}, 0.0f},
        {"closer longer than the run", {{1.0f, true}, {2.0f, false}}, 2.0f},
        {"longest of a run", {{1.0f, true}, {2.0f, true}, {0.5f, false}}, 2.0f},
        {"two runs", {{2.0f, true}, {1.0f, false}, {0.5f, true}, {0.25f, false}}, 2.5f},
        {"endless counts zero", {{-1.0f, false}, {0.5f, false}}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Make();
        EffectProc* proc = EffectProc::GetProc(go);
        for (auto [duration, next] : c.queue) proc->AddEffect(std::make_unique<Effect>(duration, next));
        EXPECT_NEAR(proc->TotalTimeToEnd(), c.expected, 1e-6f);
    }
}

// A negative duration never ends. Unflagged, it holds up what is behind it for good; flagged next,
// it lets the following effect start in the same frame.
TEST_F(EffectProcTest, AnEndlessEffectBlocksWhatIsBehindItUnlessItRunsBeside) {
    struct Case {
        float duration;
        bool next;
        bool blocks;
    };
    for (const Case& c : {Case{-1.0f, false, true}, Case{-2.0f, false, true}, Case{-1.0f, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.duration << (c.next ? " next" : ""));
        GameObject* go = Make();
        auto endless = AddProbe(go, c.duration, c.next);
        auto behind = AddProbe(go, 0.5f);
        Frames(600);
        EXPECT_EQ(endless->endFrame, -1);
        EXPECT_EQ(endless->coeffs.size(), 600u);
        EXPECT_EQ(endless->coeffs.back(), 0.0f);
        // Frame numbers run on from case to case, so the expected start is counted back from now:
        // the first of the 600 frames just run is frameCount - 599.
        EXPECT_EQ(behind->startFrame, c.blocks ? -1 : Time::frameCount() - 599);
        EXPECT_TRUE(EffectProc::GetProc(go)->HasEffects());
    }
}

// The coefficient is sin(share * pi / 2), fast at first and slowing towards the end. Update 15 of
// a 1 s effect has the share 15/60 = 0.25 and gives 0.3827, well ahead of the linear value.
TEST_F(EffectProcTest, CoefficientIsTheSineEaseOutOfTheElapsedShare) {
    GameObject* go = Make();
    auto rec = AddProbe(go, 1.0f);
    Frames(61);
    ASSERT_EQ(rec->coeffs.size(), 61u);
    // Update k runs k/60 s after the start.
    EXPECT_EQ(rec->coeffs[0], 0.0f);
    EXPECT_NEAR(rec->coeffs[15], 0.38268343f, 1e-5f);  // sin(pi/8)
    EXPECT_NEAR(rec->coeffs[30], 0.70710678f, 1e-5f);  // sin(pi/4)
    EXPECT_NEAR(rec->coeffs[45], 0.92387953f, 1e-5f);  // sin(3pi/8)
    EXPECT_EQ(rec->coeffs[60], 1.0f);
}

TEST_F(EffectProcTest, AnUnstartedEffectReportsNoProgressAndItsFullTime) {
    struct Case {
        float duration;
        float timeLeft;
    };
    for (const Case& c : {Case{0.8f, 0.8f}, Case{-1.0f, 0.0f}, Case{-3.0f, 0.0f}}) {
        SCOPED_TRACE(c.duration);
        Effect fx(c.duration);
        EXPECT_FALSE(fx.isStarted());
        EXPECT_EQ(fx.GetCoeff(), 0.0f);
        EXPECT_EQ(fx.GetLifeTime(), 0.0f);
        EXPECT_EQ(fx.TimeLeft(), c.timeLeft);
        // An endless effect reports no time left and still has not ended, so zero time left must
        // not be read as the end.
        EXPECT_FALSE(fx.IsEnd());
    }
}

TEST_F(EffectProcTest, ANegativeDurationOtherThanMinusOneStillHasNoProgress) {
    GameObject* go = Make();
    auto rec = AddProbe(go, -2.0f);
    Frames(30);
    ASSERT_EQ(rec->coeffs.size(), 30u);
    // Dividing the elapsed time by -2 would give shares below zero and push a target backwards;
    // every update reports 0 instead.
    for (float c : rec->coeffs) EXPECT_EQ(c, 0.0f);
}

// A zero duration would divide zero by zero; it ends in its first frame at progress 1.
TEST_F(EffectProcTest, AZeroDurationEndsInItsFirstFrameAtItsEndValue) {
    GameObject* go = Make();
    auto rec = AddProbe(go, 0.0f);
    // Queued behind the probe and also of zero length: the single frame below finishes both, since
    // the walk moves on to the next effect as soon as one ends.
    EffectProc::GetProc(go)->AddEffect(std::make_unique<FxScale>(1.0f, 3.0f, 0.0f, false));
    Frames(1);
    EXPECT_EQ(rec->coeffs, std::vector<float>{1.0f});
    EXPECT_EQ(rec->endFrame, 1);
    EXPECT_EQ(go->transform()->localScale(), Vector3(3, 3, 3));
    EXPECT_FALSE(EffectProc::GetProc(go)->HasEffects());
}

// Clearing drops the effects as they stand, with no jump to the end values and no return to the
// start ones.
TEST_F(EffectProcTest, ClearEffectsLeavesTheObjectWhereTheEffectsHadBroughtIt) {
    GameObject* go = Make();
    EffectProc* proc = EffectProc::GetProc(go);
    proc->AddEffect(std::make_unique<FxMoveTo>(Vector3(10, 0, 0), true, 1.0f, true));
    proc->AddEffect(std::make_unique<FxScale>(1.0f, 2.0f, 1.0f, false));
    auto behind = AddProbe(go, 1.0f);
    Frames(21);  // 20/60 s in: sin(pi/6) = 0.5 of the way
    ExpectNear(go->transform()->localPosition(), {5, 0, 0});
    ExpectNear(go->transform()->localScale(), {1.5f, 1.5f, 1.5f});

    proc->ClearEffects();
    EXPECT_FALSE(proc->HasEffects());
    // The record gets an end frame when its effect is dropped, even if that effect never started.
    EXPECT_EQ(behind->endFrame, 21);
    EXPECT_EQ(behind->startFrame, -1);
    Frames(60);
    ExpectNear(go->transform()->localPosition(), {5, 0, 0});
    ExpectNear(go->transform()->localScale(), {1.5f, 1.5f, 1.5f});
}

// A follow action that resets its own runner (the effect running it is dropped mid-call):
// the walk stops there and what the action queued runs from the next frame.
TEST_F(EffectProcTest, AnEffectMayClearAndRefillItsOwnRunner) {
    GameObject* go = Make();
    GameObject* goal = Make("goal");
    goal->transform()->SetPosition({1, 0, 0});
    EffectProc* proc = EffectProc::GetProc(go);
    int calls = 0;
    std::shared_ptr<ProbeRecord> refill;
    proc->AddEffect(std::make_unique<FxMoveTo>(goal, false, 5.0f, [&] {
        ++calls;
        // This drops the effect whose action is running, along with the probe beside it that has
        // not had its turn. The walk over the queue must therefore not touch its old entries once
        // the action returns.
        proc->ClearEffects();
        refill = AddProbe(go, 0.5f);
    }, 1.0f, true));
    auto beside = AddProbe(go, 1.0f);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(beside->startFrame, -1);
    EXPECT_EQ(beside->endFrame, 1);
    ASSERT_TRUE(refill);
    EXPECT_EQ(refill->startFrame, -1);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(refill->startFrame, 2);
}

// Effects count scaled time. 20 steps pass before the freeze, 120 frames add nothing, and 39 more
// steps make 59 of 60, where the move stands at about 9.997; the next frame ends it at exactly 10.
TEST_F(EffectProcTest, TimeScaleZeroFreezesEffects) {
    GameObject* go = Make();
    EffectProc* proc = EffectProc::GetProc(go);
    proc->AddEffect(std::make_unique<FxMoveTo>(Vector3(10, 0, 0), true, 1.0f, false));
    Frames(21);
    ExpectNear(go->transform()->localPosition(), {5, 0, 0});
    Time::SetTimeScale(0.0f);
    Frames(120);
    ExpectNear(go->transform()->localPosition(), {5, 0, 0});
    EXPECT_TRUE(proc->HasEffects());
    Time::SetTimeScale(1.0f);
    Frames(39);
    EXPECT_TRUE(proc->HasEffects());
    EXPECT_LT(go->transform()->localPosition().x, 10.0f);
    Frames(1);
    EXPECT_FALSE(proc->HasEffects());
    EXPECT_EQ(go->transform()->localPosition(), Vector3(10, 0, 0));
}

// Builds a car with the children Body, Wheel and a second Wheel, and a Tyre under Body. The
// repeated name tests which match is taken, the grandchild how deep the search goes.
class TargetChildTest : public EffectTest {
protected:
    TargetChildTest() {
        car = Make("car");
        body = Make("Body", car);
        wheel = Make("Wheel", car);
        spare = Make("Wheel", car);
        tyre = Make("Tyre", body);
    }
    GameObject *car, *body, *wheel, *spare, *tyre;
};

TEST_F(TargetChildTest, ANamedEffectActsOnTheFirstDirectChildOfThatName) {
    FxScale* fx = EffectProc::GetProc(car)->AddEffect(std::make_unique<FxScale>(1.0f, 2.0f, 0.5f, false));
    // The effect sits in the car's runner, but the name redirects it to a child, so the car itself
    // keeps its scale.
    fx->SetTargetObjName("Wheel");
    EXPECT_EQ(fx->GetTargetObj(), wheel);
    Frames(31);
    EXPECT_EQ(wheel->transform()->localScale(), Vector3(2, 2, 2));
    for (GameObject* other : {car, body, spare}) EXPECT_EQ(other->transform()->localScale(), Vector3::one) << other->name;
}

// An effect without a target still runs out its time, so a wrong name does not hold up the queue.
TEST_F(TargetChildTest, ANameWithNoDirectChildChangesNothingAndStillEnds) {
    FxScale* fx = EffectProc::GetProc(car)->AddEffect(std::make_unique<FxScale>(1.0f, 2.0f, 0.5f, false));
    fx->SetTargetObjName("Tyre");  // a grandchild, not a child
    EXPECT_EQ(fx->GetTargetObj(), nullptr);
    Frames(31);
    EXPECT_FALSE(EffectProc::GetProc(car)->HasEffects());
    for (GameObject* go : {car, body, wheel, spare, tyre}) EXPECT_EQ(go->transform()->localScale(), Vector3::one) << go->name;
}

// Once the found child is gone, the second Wheel takes over. It ends at exactly 2 although it
// missed the first part, because the effect writes a scale between its two end values rather than
// adding steps to what it finds.
TEST_F(TargetChildTest, AChildThatIsDestroyedIsLookedUpAgain) {
    FxScale* fx = EffectProc::GetProc(car)->AddEffect(std::make_unique<FxScale>(1.0f, 2.0f, 1.0f, false));
    fx->SetTargetObjName("Wheel");
    Frames(11);
    EXPECT_GT(wheel->transform()->localScale().x, 1.0f);
    Object::Destroy(wheel);
    Frames(50);
    EXPECT_EQ(spare->transform()->localScale(), Vector3(2, 2, 2));
}

TEST_F(EffectProcTest, ADestroyedObjectTakesItsQueueWithIt) {
    GameObject* go = Make();
    auto running = AddProbe(go, 1.0f);
    auto waiting = AddProbe(go, 1.0f);
    // A Ref turns false when the component it names is destroyed; a plain pointer would be left
    // dangling.
    Ref<EffectProc> proc = EffectProc::GetProc(go);
    GameObject* other = Make("other");
    auto elsewhere = AddProbe(other, 1.0f);
    Frames(10);
    Object::Destroy(go);
    Frames(1);
    EXPECT_FALSE(proc);
    EXPECT_EQ(running->endFrame, 11);
    EXPECT_EQ(running->coeffs.size(), 10u);  // a destroyed object gets no more updates
    EXPECT_EQ(waiting->endFrame, 11);
    EXPECT_EQ(elsewhere->endFrame, -1);
    EXPECT_EQ(elsewhere->coeffs.size(), 11u);
}

}  // namespace
