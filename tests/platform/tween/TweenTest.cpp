/*
 * Checks single tweens from creation to their end: eases, delays, time scale, kills, lost targets
 * and rotation. A test makes a tween through Tweens, which hands it to the current engine's
 * manager, and Frames then steps it, 60 frames to the second. Tests that need exact midpoints set
 * a Linear ease, because the default is OutQuad. A tween can stop being active without completing;
 * IsActive, IsComplete and the count of OnComplete calls are checked apart to tell these ends from
 * each other.
 */
#include <functional>
#include <optional>

#include "platform/core/Object.h"
#include "tests/platform/tween/TweenFixture.h"

namespace {

class TweenTest : public TweenFixture {};

TEST_F(TweenTest, MoveFollowsItsEaseFromTheFirstFrame) {
    const Vector3 from{1, 2, 3};
    const Vector3 to{11, 2, -7};
    struct Case {
        std::optional<Ease> ease;  // none: the default
        int frames;
        float progress;  // the ease at frames / 60 s, by hand
    };
    const Case cases[] = {
        {Ease::Linear, 1, 1.0f / 60.0f},  // created before the frame, so it moves in it
        {Ease::Linear, 30, 0.5f},
        {std::nullopt, 15, 0.4375f},       // OutQuad: 1 - (1 - 0.25)^2
        {std::nullopt, 30, 0.75f},         // 1 - (1 - 0.5)^2
        {Ease::OutQuad, 45, 0.9375f},      // 1 - (1 - 0.75)^2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        Transform* t = Make(from);
        TweenPtr tween = Tweens::Move(t, to, 1.0f);
        if (c.ease) tween->SetEase(*c.ease);
        Frames(c.frames);
        ExpectNear(t->position(), from + (to - from) * c.progress);
        EXPECT_TRUE(tween->IsActive());
        EXPECT_NEAR(tween->Elapsed(), c.frames / 60.0f, 1e-5f);
        // No case reaches its end, so the tween is cleared here and does not keep running beside
        // the next one.
        Tweens::Clear();
    }
}

TEST_F(TweenTest, CompletesOnceOnTheLastFrameWithTheExactEndValue) {
    Transform* t = Make({1, 2, 3});
    int completions = 0;
    TweenPtr tween = Tweens::Move(t, {4, -5, 6}, 1.0f)->OnComplete([&] { ++completions; });
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    // 59 frames are 59/60 s, one short of the end. This catches a tween that finishes a frame
    // early.
    Frames(59);
    EXPECT_EQ(completions, 0);
    EXPECT_NE(t->position(), Vector3(4, -5, 6));
    Frames(1);
    EXPECT_EQ(completions, 1);
    // Compared float by float, which leaves no room for a tolerance in how Vector3 compares.
    EXPECT_EQ(t->position().x, 4.0f);
    EXPECT_EQ(t->position().y, -5.0f);
    EXPECT_EQ(t->position().z, 6.0f);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Ten more frames would show an OnComplete that fires a second time.
    Frames(10);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, CompletesOnTheFrameItsTimeRunsOutEvenWhenFrameTimesRoundDown) {
    // At 15/14 speed, 56 frames make 1 s of game time, yet their float deltas add up to a
    // hair less than 1.
    Time::SetTimeScale(15.0f / 14.0f);
    Transform* t = Make();
    Tweens::LocalMoveX(t, 10, 1.0f)->OnComplete(Note("done"));
    // 56 x 1/60 x 15/14 = 1 exactly, but the float sum falls just short. A plain test of elapsed
    // time against the duration would let the tween run into frame 57.
    Frames(56);
    EXPECT_EQ(log, std::vector<std::string>{"done@56"});
    EXPECT_EQ(t->localPosition().x, 10.0f);
}

TEST_F(TweenTest, EachPropertyReachesItsMiddleAndEnd) {
    // The parent offsets and scales the child, so world and local values differ.
    Transform* parent = Make({100, 0, 0});
    // With the parent at 100 and a scale of 2, a tween that mixed up the spaces stands out: 112
    // written as a local x would read 100 + 2 x 112 = 324 in the world.
    parent->SetLocalScale({2, 2, 2});
    float value = 0.0f;
    struct Case {
        const char* name;
        std::function<TweenPtr(Transform*)> make;
        std::function<Vector3(Transform*)> read;
        Vector3 middle;
        Vector3 end;
    };
    // These read back the space that a row's tween is meant to drive. The Float row has no
    // property to read, so it returns the captured value as x.
    auto world = [](Transform* t) { return t->position(); };
    auto local = [](Transform* t) { return t->localPosition(); };
    auto scale = [](Transform* t) { return t->localScale(); };
    // Every child starts at local (1, 1, 1), world (102, 2, 2), scale (1, 1, 1).
    const Case cases[] = {
        {"Move", [](Transform* t) { return Tweens::Move(t, {112, 2, 12}, 1); }, world, {107, 2, 7}, {112, 2, 12}},
        {"LocalMove", [](Transform* t) { return Tweens::LocalMove(t, {3, 5, -1}, 1); }, local, {2, 3, 0}, {3, 5, -1}},
        {"LocalMoveX", [](Transform* t) { return Tweens::LocalMoveX(t, 5, 1); }, local, {3, 1, 1}, {5, 1, 1}},
        {"LocalMoveZ", [](Transform* t) { return Tweens::LocalMoveZ(t, -3, 1); }, local, {1, 1, -1}, {1, 1, -3}},
        {"Scale", [](Transform* t) { return Tweens::Scale(t, 3.0f, 1); }, scale, {2, 2, 2}, {3, 3, 3}},
        {"ScaleVector", [](Transform* t) { return Tweens::Scale(t, Vector3{2, 3, 5}, 1); }, scale, {1.5f, 2, 3}, {2, 3, 5}},
        {"ScaleX", [](Transform* t) { return Tweens::ScaleX(t, 4, 1); }, scale, {2.5f, 1, 1}, {4, 1, 1}},
        {"ScaleY", [](Transform* t) { return Tweens::ScaleY(t, 0, 1); }, scale, {1, 0.5f, 1}, {1, 0, 1}},
        {"ScaleZ", [](Transform* t) { return Tweens::ScaleZ(t, 2, 1); }, scale, {1, 1, 1.5f}, {1, 1, 2}},
        {"Float", [&](Transform*) { return Tweens::Float(2, 6, 1, [&](float v) { value = v; }); },
         [&](Transform*) { return Vector3{value, 0, 0}; }, {4, 0, 0}, {6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = Make({1, 1, 1}, parent);
        // Linear makes half the frames half the way. The default OutQuad would already be at three
        // quarters.
        c.make(t)->SetEase(Ease::Linear);
        Frames(30);
        ExpectNear(c.read(t), c.middle);
        Frames(30);
        ExpectNear(c.read(t), c.end);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
}

TEST_F(TweenTest, LocalMoveYLeavesXAndZToOtherCode) {
    Transform* t = Make({0, 2, 0});
    Tweens::LocalMoveY(t, 8, 1.0f)->SetEase(Ease::Linear);
    // The outside write passes y back unchanged, so y belongs to the tween alone: 2 + 6 x 30/60 =
    // 5 on frame 30. A tween that wrote back its whole starting position would pull x and z to 0.
    for (int i = 1; i <= 60; ++i) {
        // Other code drives x and z between the tween's frames.
        t->SetLocalPosition({static_cast<float>(i), t->localPosition().y, -2.0f * i});
        Frames(1);
        SCOPED_TRACE(i);
        ExpectNear(t->localPosition(), {static_cast<float>(i), 2 + 6 * (i / 60.0f), -2.0f * i});
    }
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsTakenWhenTheTweenFirstRuns) {
    Transform* t = Make();
    TweenPtr tween = Tweens::Move(t, {10, 0, 0}, 1.0f)->SetEase(Ease::Linear)->SetDelay(0.5f);
    Frames(15);
    EXPECT_EQ(t->position(), Vector3::zero);
    t->SetPosition({4, 0, 0});  // moved by other code during the delay
    // Frame 30 is the very end of the 0.5 s delay. The move may begin here, but at progress 0 it
    // still shows the start.
    Frames(15);
    EXPECT_EQ(t->position(), Vector3(4, 0, 0));
    // Half of the move from 4 to 10 gives 7. A start taken at creation would give 5.
    Frames(30);
    ExpectNear(t->position(), {4 + 6 * 0.5f, 0, 0});
    Frames(30);
    EXPECT_TRUE(tween->IsComplete());
    // Elapsed counts the delay too: 0.5 s of waiting and 1 s of moving.
    EXPECT_NEAR(tween->Elapsed(), 1.5f, 1e-6f);
    EXPECT_EQ(t->position(), Vector3(10, 0, 0));
}

TEST_F(TweenTest, TimeScaleDrivesScaledTweensOnlyAndSetUpdateIgnoresIt) {
    struct Case {
        float timeScale;
        bool ignoreTimeScale;
        int frames;
        float expectedX;  // a 1 s linear move to 10
    };
    // The running rows all come to 0.5 s of tween time, so x is 5: 60 frames at half speed, 15 at
    // double speed, or 30 that ignore the scale. The first row stands still because scaled time
    // does not move.
    const Case cases[] = {
        {0.0f, false, 30, 0.0f},
        {0.5f, false, 60, 5.0f},
        {2.0f, false, 15, 5.0f},
        {0.0f, true, 30, 5.0f},
        {0.5f, true, 30, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeScale << (c.ignoreTimeScale ? " unscaled" : " scaled"));
        Time::SetTimeScale(c.timeScale);
        Transform* t = Make();
        Tweens::LocalMoveX(t, 10, 1.0f)->SetEase(Ease::Linear)->SetUpdate(c.ignoreTimeScale);
        Frames(c.frames);
        EXPECT_NEAR(t->localPosition().x, c.expectedX, 1e-4f);
        Tweens::Clear();
    }
    // A frozen tween picks up where it stood once time runs again.
    Time::SetTimeScale(0.0f);
    Transform* t = Make();
    Tweens::LocalMoveX(t, 10, 1.0f)->SetEase(Ease::Linear);
    // These 30 frames add no time, so the 30 after them bring x to 5. Had the frozen frames been
    // counted, x would be 10.
    Frames(30);
    Time::SetTimeScale(1.0f);
    Frames(30);
    EXPECT_NEAR(t->localPosition().x, 5.0f, 1e-4f);
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Transform* t = Make();
        int completions = 0;
        TweenPtr tween = Tweens::LocalMoveX(t, 10, 1.0f)->SetEase(Ease::Linear)->OnComplete([&] { ++completions; });
        Frames(30);
        // The checks below run before another frame, so with true both the jump to the end and
        // OnComplete have to happen inside this call.
        tween->Kill(complete);
        EXPECT_FALSE(tween->IsActive());
        EXPECT_EQ(tween->IsComplete(), complete);
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_NEAR(t->localPosition().x, complete ? 10.0f : 5.0f, 1e-4f);
        // Asks for completion on purpose: a tween already stopped at 5 must neither jump to 10 nor
        // fire OnComplete.
        tween->Kill(true);  // a second kill does nothing
        Frames(40);
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_NEAR(t->localPosition().x, complete ? 10.0f : 5.0f, 1e-4f);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
}

TEST_F(TweenTest, KillCompleteBeforeTheFirstFrameStillLandsOnTheEnd) {
    Transform* t = Make({1, 1, 1});
    TweenPtr tween = Tweens::Move(t, {3, 3, 3}, 1.0f)->SetDelay(2.0f);
    // No frame has run and the delay is still ahead, so the tween has not yet taken its start.
    // Completing has to work without it and skip the delay.
    tween->Kill(true);
    EXPECT_EQ(t->position(), Vector3(3, 3, 3));
    EXPECT_TRUE(tween->IsComplete());
}

TEST_F(TweenTest, KillByTargetTakesTheObjectOrItsTransformAndReachesIntoSequences) {
    for (bool byTransform : {false, true}) {
        SCOPED_TRACE(byTransform);
        Transform* doomed = Make();
        Transform* other = Make();
        TweenPtr own = Tweens::LocalMoveX(doomed, 10, 1.0f);
        TweenPtr nested = Tweens::LocalMoveY(doomed, 10, 1.0f);
        TweenPtr bystander = Tweens::LocalMoveY(other, 10, 1.0f);
        // Puts a tween of the doomed object and one of the other object into the same sequence, so
        // a kill by target has to pick out the first and leave the second playing.
        SequencePtr sequence = Tweens::Sequence()->Append(nested)->Join(bystander);
        TweenPtr unrelated = Tweens::LocalMoveZ(other, 10, 1.0f);
        Frames(10);
        // The object and its transform name the same target, so both forms must end the same
        // tweens.
        if (byTransform)
            Tweens::Kill(doomed);
        else
            Tweens::Kill(doomed->gameObject());
        EXPECT_FALSE(own->IsActive());
        EXPECT_FALSE(nested->IsActive());
        EXPECT_TRUE(bystander->IsActive());
        EXPECT_TRUE(sequence->IsActive());
        EXPECT_TRUE(unrelated->IsActive());
        const Vector3 frozen = doomed->localPosition();
        Frames(60);
        EXPECT_EQ(doomed->localPosition(), frozen);
        // The other object's y comes from the tween inside the sequence and its z from the one
        // outside. Both reach 10, so neither was caught by the kill.
        ExpectNear(other->localPosition(), {0, 10, 10});
        EXPECT_TRUE(sequence->IsComplete());
    }
}

TEST_F(TweenTest, KillByTargetWithCompleteFiresOnComplete) {
    Transform* t = Make();
    int completions = 0;
    Tweens::Scale(t, 3.0f, 1.0f)->OnComplete([&] { ++completions; });
    Frames(5);
    // Five frames are 1/12 s, well before the end. No frame follows, so the callback and the final
    // scale come from this call.
    Tweens::Kill(t, true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t->localScale(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    Transform* t = Make();
    int updates = 0;
    int completions = 0;
    TweenPtr tween = Tweens::Move(t, {10, 0, 0}, 1.0f)
                         ->OnUpdate([&] { ++updates; })
                         ->OnComplete([&] { ++completions; });
    // Turns false once the object is gone, which lets the test see the destruction without
    // touching the freed object.
    Ref<GameObject> ref(t->gameObject());
    Frames(30);
    Object::Destroy(t->gameObject());
    Frames(1);  // the object is still there in this frame, but the tween leaves it alone
    EXPECT_FALSE(ref);
    // One update for each of the first 30 frames and none in the frame after Destroy, so the tween
    // stops as soon as its target is marked, before the object is freed.
    EXPECT_EQ(updates, 30);
    EXPECT_FALSE(tween->IsActive());
    // Losing the target ends the tween but does not count as completing it.
    EXPECT_FALSE(tween->IsComplete());
    Frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    tween->Kill(true);  // a handle outliving its target is harmless
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, FloatTiedToAnObjectEndsWithIt) {
    Transform* t = Make();
    float value = 0.0f;
    // Float drives a plain callback and has no object of its own. SetTarget gives it one whose end
    // also ends the tween.
    TweenPtr tween = Tweens::Float(0, 1, 1.0f, [&](float v) { value = v; })->SetTarget(t);
    Frames(10);
    const float before = value;
    Object::Destroy(t->gameObject());
    Frames(60);
    // Shows that the tween had been running, since otherwise the equality below could hold with
    // both values at 0.
    EXPECT_GT(before, 0.0f);
    EXPECT_EQ(value, before);
    EXPECT_FALSE(tween->IsComplete());
}

TEST_F(TweenTest, TransformTweensKeepTheirObjectAsTarget) {
    Transform* t = Make();
    Transform* elsewhere = Make();
    TweenPtr tween = Tweens::LocalMoveX(t, 10, 1.0f)->SetTarget(elsewhere);
    // SetTarget is ignored here: the tween writes to t, so it has to watch t's object and no
    // other.
    EXPECT_EQ(tween->Target().get(), t->gameObject());
    Object::Destroy(t->gameObject());
    Frames(2);  // would write to the freed Transform if it watched the other object
    EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, RotateTakesTheShortestPathWorldOrLocal) {
    // The parent's quarter turn keeps world and local rotations apart.
    Transform* parent = Make();
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    for (bool local : {false, true}) {
        SCOPED_TRACE(local);
        Transform* t = Make(Vector3::zero, parent);
        // Reads the same space that the tween drives; under the turned parent the two readings
        // differ by 90 degrees of yaw.
        auto read = [&] { return local ? t->localRotation() : t->rotation(); };
        if (local) {
            t->SetLocalRotation(Quaternion::Euler(0, 350, 0));
            Tweens::LocalRotate(t, {0, 10, 0}, 1.0f)->SetEase(Ease::Linear);
        } else {
            t->SetRotation(Quaternion::Euler(0, 350, 0));
            Tweens::Rotate(t, {0, 10, 0}, 1.0f)->SetEase(Ease::Linear);
        }
        Frames(15);
        // The short way from 350 to 10 is 20 degrees, so a quarter of it is 355. Blending the raw
        // yaw numbers would give 350 - 0.25 x 340 = 265.
        EXPECT_LT(Quaternion::Angle(read(), Quaternion::Euler(0, 355, 0)), 0.05f);
        Frames(15);
        // Through yaw 0, not the long way round through 180.
        EXPECT_LT(Quaternion::Angle(read(), Quaternion::identity), 0.05f);
        Frames(30);
        EXPECT_LT(Quaternion::Angle(read(), Quaternion::Euler(0, 10, 0)), 1e-3f);
    }
}

TEST_F(TweenTest, RotateOvershootsWithABackEase) {
    Transform* t = Make();
    Tweens::Rotate(t, {0, 90, 0}, 1.0f)->SetEase(Ease::OutBack);
    // 45 frames give an eased progress of 1.064, about 95.8 degrees. An interpolation that clamped
    // its progress to 1 would stop at 90 and fail.
    Frames(45);
    // OutBack(0.75) = 1 + 2.70158 * (-0.25)^3 + 1.70158 * 0.25^2 = 1.0641366
    EXPECT_LT(Quaternion::Angle(t->rotation(), Quaternion::Euler(0, 90 * 1.0641366f, 0)), 0.05f);
}

TEST_F(TweenTest, WithoutAManagerOrATransformTheTweenIsDeadButChains) {
    int completions = 0;
    // A null transform still yields a tween object, so callers can chain without a check. It is
    // inactive from the start and its OnComplete does not run.
    TweenPtr noTransform = Tweens::Move(nullptr, {1, 1, 1}, 1.0f)->SetEase(Ease::Linear)->OnComplete([&] { ++completions; });
    ASSERT_NE(noTransform, nullptr);
    EXPECT_FALSE(noTransform->IsActive());

    Engine bare;  // current until it goes, and it has no tween manager
    Transform* t = GameObject::Create("orphan")->transform();
    // Read after the null transform case, so the rise below can only come from the tween made
    // without a manager.
    const int errorsBefore = Debug::errorCount();
    TweenPtr noManager = Tweens::LocalMoveX(t, 5, 1.0f)->OnComplete([&] { ++completions; });
    EXPECT_FALSE(noManager->IsActive());
    EXPECT_GT(Debug::errorCount(), errorsBefore);
    // Stepped directly, because Frames drives the fixture's engine and not this one.
    bare.Step(kFrame, kFrame);
    EXPECT_EQ(t->localPosition().x, 0.0f);
    EXPECT_EQ(completions, 0);
}

}  // namespace
