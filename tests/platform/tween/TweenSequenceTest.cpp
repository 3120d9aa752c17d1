/*
 * Plays sequences made of tweens, waits, callbacks and other sequences, and checks the values and
 * callbacks they yield frame by frame. Time moves only through Frames, so 0.25 s on a timeline is
 * frame 15, and an item that ends between two frames is reported on the later one. Note writes
 * callbacks into the shared log as name@frame, which lets one comparison check order, timing and
 * count together. A sequence has to be built before its first frame, since it refuses changes once
 * it plays.
 */
#include <optional>

#include "platform/core/Object.h"
#include "tests/platform/tween/TweenFixture.h"

namespace {

class TweenSequenceTest : public TweenFixture {};

TEST_F(TweenSequenceTest, PlaysItsTimelineInOrderAndMovesOnFromEachEnd) {
    Transform* t = Make();
    const Vector3 a{4, 0, 0};
    const Vector3 b{4, 6, 0};
    // 0 .. 0.5 s: move to A with a scale alongside; 0.5 .. 0.75: wait; 0.75: callback;
    // 0.75 .. 1.25: move on to B.
    SequencePtr sequence = Tweens::Sequence()
                               ->Append(Tweens::Move(t, a, 0.5f)->SetEase(Ease::Linear)->OnComplete(Note("A")))
                               ->Join(Tweens::Scale(t, 2.0f, 0.5f)->SetEase(Ease::Linear)->OnComplete(Note("scale")))
                               ->AppendInterval(0.25f)
                               ->AppendCallback(Note("callback"))
                               ->Append(Tweens::Move(t, b, 0.5f)->SetEase(Ease::Linear)->OnComplete(Note("B")))
                               ->OnComplete(Note("sequence"));
    // 0.5 + 0.25 + 0.5: the joined scale runs beside the first move and the callback takes no
    // time, so neither adds to the length.
    EXPECT_FLOAT_EQ(sequence->Duration(), 1.25f);
    EXPECT_EQ(Tweens::ActiveCount(), 1);  // the tweens inside no longer run on their own

    Frames(15);
    ExpectNear(t->position(), a * 0.5f);
    ExpectNear(t->localScale(), {1.5f, 1.5f, 1.5f});
    // Frame 45 is 0.75 s, the instant the wait ends and the move to B begins. That move is at
    // progress 0, so the position is still exactly A.
    Frames(30);
    EXPECT_EQ(t->position(), a);
    Frames(15);  // halfway from A to B
    ExpectNear(t->position(), (a + b) * 0.5f);
    // Runs on to frame 90, past the end at frame 75, so a callback that fired again would show up
    // in the log.
    Frames(30);
    EXPECT_EQ(t->position(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"A@30", "scale@30", "callback@45", "B@75", "sequence@75"}));
    EXPECT_TRUE(sequence->IsComplete());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenSequenceTest, OneFramePassingManyItemsFiresThemOnceInTimeOrder) {
    Transform* t = Make();
    // All but m2 sit inside the first frame (1/60 s ~ 0.0167).
    Tweens::Sequence()
        ->Append(Tweens::LocalMoveX(t, 5, 0.002f)->SetEase(Ease::Linear)->OnComplete(Note("m1")))
        ->AppendCallback(Note("c1"))
        ->Append(Tweens::LocalMoveX(t, 9, 0.05f)->SetEase(Ease::Linear)->OnComplete(Note("m2")))
        ->InsertCallback(0.004f, Note("c2"))
        ->InsertCallback(0.001f, Note("c0"))
        ->OnComplete(Note("sequence"));
    // The frame reaches 0.0167 s and passes c0 at 0.001, the end of m1 at 0.002, c1 also at 0.002
    // and c2 at 0.004. The log follows these times and not the order of the calls above; at the
    // shared 0.002 the tween completes before the callback appended after it.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c0@1", "m1@1", "c1@1", "c2@1"}));
    // m2 started from m1's end within the same frame.
    EXPECT_NEAR(t->localPosition().x, 5.0f + 4.0f * ((1.0f / 60.0f - 0.002f) / 0.05f), 1e-4f);
    // m2 runs from 0.002 to 0.052 s. Frame 3 stands at 0.05 and frame 4 at 0.0667, so it ends on
    // frame 4 and takes the sequence with it.
    Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"c0@1", "m1@1", "c1@1", "c2@1", "m2@4", "sequence@4"}));
}

TEST_F(TweenSequenceTest, ATweenStartingWhereAnotherEndsStartsFromThatEnd) {
    Transform* t = Make();
    // Added first, but the move that ends at 0.5 s lands before this one takes its start.
    Tweens::Sequence()
        ->Insert(0.5f, Tweens::LocalMoveX(t, 9, 0.5f)->SetEase(Ease::Linear))
        ->Insert(0.0f, Tweens::LocalMoveX(t, 5, 0.5f)->SetEase(Ease::Linear));
    // 0.75 s is halfway through the second move, from 5 to 9, which gives 7. Had that move taken
    // its start when it was added, it would run from 0 and read 4.5 here.
    Frames(45);
    EXPECT_NEAR(t->localPosition().x, 5.0f + 4.0f * 0.5f, 1e-4f);
}

TEST_F(TweenSequenceTest, SequenceEaseMapsItsTimeAndInnerEasesStillApply) {
    struct Case {
        std::optional<Ease> sequenceEase;  // none: the default
        Ease innerEase;
        float x;  // after 0.5 s of a 1 s sequence holding one 1 s move to 10, by hand
    };
    const Case cases[] = {
        {std::nullopt, Ease::Linear, 5.0f},     // sequences default to Linear
        {Ease::InQuad, Ease::Linear, 2.5f},     // 0.5^2
        {Ease::InQuad, Ease::OutQuad, 4.375f},  // OutQuad(0.25) = 1 - 0.75^2
        {Ease::OutQuad, Ease::InQuad, 5.625f},  // InQuad(0.75)
    };
    // The two mixed rows pin the order of the eases: the sequence's ease bends the time first and
    // the inner ease works on the result. InQuad takes 0.5 to 0.25, and OutQuad takes that to
    // 0.4375, hence 4.375. Applied the other way round, the two rows would swap their values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Transform* t = Make();
        SequencePtr sequence = Tweens::Sequence()->Append(Tweens::LocalMoveX(t, 10, 1.0f)->SetEase(c.innerEase));
        // Set only when the case names an ease, so the first row really tests the default.
        if (c.sequenceEase) sequence->SetEase(*c.sequenceEase);
        Frames(30);
        EXPECT_NEAR(t->localPosition().x, c.x, 1e-3f);
        Frames(30);
        EXPECT_EQ(t->localPosition().x, 10.0f);
        EXPECT_TRUE(sequence->IsComplete());
    }
}

TEST_F(TweenSequenceTest, DelayedSequenceHoldsItsTweensUntilThePlayheadGetsThere) {
    Transform* t = Make();
    TweenPtr move = Tweens::LocalMoveX(t, 10, 0.5f)->SetEase(Ease::Linear);
    SequencePtr sequence = Tweens::Sequence()->Append(move)->SetDelay(0.5f);
    EXPECT_TRUE(move->IsNested());
    Frames(15);
    EXPECT_EQ(t->localPosition().x, 0.0f);
    // Frame 45 is 0.75 s: 0.5 s of delay and 0.25 s of the move. The inner tween's Elapsed counts
    // from its own place on the timeline and leaves out the sequence's delay, whereas a tween's
    // own delay does count towards its Elapsed.
    Frames(30);
    EXPECT_NEAR(t->localPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(move->Elapsed(), 0.25f, 1e-4f);
}

TEST_F(TweenSequenceTest, SkipsTweensWhoseTargetIsGone) {
    Transform* doomed = Make();
    Transform* survivor = Make();
    Tweens::Sequence()
        ->Append(Tweens::Move(doomed, {5, 0, 0}, 0.5f)->OnComplete(Note("doomed")))
        ->Append(Tweens::Move(survivor, {0, 5, 0}, 0.5f)->OnComplete(Note("survivor")))
        ->OnComplete(Note("sequence"));
    Frames(10);
    Object::Destroy(doomed->gameObject());
    // The lost tween keeps its slot on the timeline: the survivor still runs from 0.5 to 1 s and
    // ends on frame 60, not earlier. The lost tween's OnComplete stays out of the log, yet the
    // sequence itself completes.
    Frames(60);
    EXPECT_EQ(log, (std::vector<std::string>{"survivor@60", "sequence@60"}));
    EXPECT_EQ(survivor->position(), Vector3(0, 5, 0));
}

TEST_F(TweenSequenceTest, RefusesChangesOncePlayingAndTweensThatAreNotFresh) {
    Transform* t = Make();
    TweenPtr running = Tweens::LocalMoveY(t, 3, 1.0f);
    SequencePtr sequence = Tweens::Sequence()->Append(Tweens::LocalMoveX(t, 1, 0.5f));
    Frames(1);
    // One frame has run, so both calls are refused. The first still returns a sequence to chain
    // on, and the count and length stay at one item and 0.5 s.
    sequence->Append(Tweens::LocalMoveZ(t, 1, 0.5f))->AppendInterval(2.0f);
    EXPECT_EQ(sequence->itemCount(), 1);
    EXPECT_FLOAT_EQ(sequence->Duration(), 0.5f);

    SequencePtr fresh = Tweens::Sequence()->Append(running);  // already running on its own
    EXPECT_EQ(fresh->itemCount(), 0);
    EXPECT_FALSE(running->IsNested());
    // A sequence placed inside itself would have no finite length and would own itself, so this is
    // refused as well.
    fresh->Append(fresh);
    EXPECT_EQ(fresh->itemCount(), 0);
    // With the one frame above this makes 60, the full second of the refused tween: being turned
    // away by a sequence did not stop it.
    Frames(59);
    EXPECT_EQ(t->localPosition().y, 3.0f);
}

TEST_F(TweenSequenceTest, NestedSequencesPlayInsideTheirParent) {
    Transform* t = Make();
    SequencePtr inner = Tweens::Sequence()
                            ->Append(Tweens::LocalMoveX(t, 2, 0.25f)->SetEase(Ease::Linear))
                            ->AppendCallback(Note("inner callback"))
                            ->Append(Tweens::LocalMoveX(t, 4, 0.25f)->SetEase(Ease::Linear))
                            ->OnComplete(Note("inner"));
    Tweens::Sequence()
        ->AppendInterval(0.25f)
        ->Append(inner)
        ->AppendCallback(Note("outer callback"))
        ->OnComplete(Note("outer"));
    // The inner sequence begins at 0.25 s, so its callback, 0.25 s in, falls on frame 30, and its
    // end on frame 45. The outer callback is due at that same time but comes after the inner
    // OnComplete, because the inner sequence finishes before the timeline goes on.
    Frames(30);
    EXPECT_NEAR(t->localPosition().x, 2.0f, 1e-4f);
    Frames(15);
    EXPECT_EQ(t->localPosition().x, 4.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner callback@30", "inner@45", "outer callback@45", "outer@45"}));
}

// What a callback halfway through a running sequence does to it and to a plain tween.
enum class Action { Clear, KillAll, KillAllComplete, KillSelf, KillSelfComplete };

TEST_F(TweenSequenceTest, CallbacksMayKillOrClearEverythingIncludingTheirOwnSequence) {
    struct Case {
        Action action;
        const char* name;
        bool sequenceCompletes;
        bool otherCompletes;
    };
    const Case cases[] = {
        {Action::Clear, "Clear", false, false},
        {Action::KillAll, "KillAll", false, false},
        {Action::KillAllComplete, "KillAll(true)", true, true},
        {Action::KillSelf, "Kill self", false, true},
        {Action::KillSelfComplete, "Kill self (true)", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const int start = frame;
        // The frame counter runs on from case to case, so expected frames are counted from this
        // case's start.
        auto at = [&](const char* name, int frames) { return name + ("@" + std::to_string(start + frames)); };
        Transform* t = Make();
        Transform* other = Make();
        Tweens::LocalMoveY(other, 7, 1.0f)->OnComplete(Note("other"));
        // Captured by reference, as is the case itself. Both outlive the callbacks because the
        // frames run inside this loop body, and the closing ActiveCount check shows that no tween
        // is left over to write here later.
        float spawned = 0.0f;
        SequencePtr sequence = Tweens::Sequence();
        Sequence* self = sequence.get();  // a raw pointer, so the callback does not own its sequence
        sequence->Append(Tweens::LocalMoveX(t, 3, 0.25f))
            ->AppendCallback([&, self] {
                // Note only builds the callback; the second pair of parentheses runs it, so the
                // log shows this callback before anything the kill completes.
                Note("callback")();
                switch (c.action) {
                case Action::Clear: Tweens::Clear(); break;
                case Action::KillAll: Tweens::KillAll(); break;
                case Action::KillAllComplete: Tweens::KillAll(true); break;
                case Action::KillSelf: self->Kill(); break;
                case Action::KillSelfComplete: self->Kill(true); break;
                }
                // Made after the clear or kill, so it lives on.
                Tweens::Float(0, 1, 0.1f, [&](float v) { spawned = v; });
            })
            ->AppendCallback(Note("later"))
            ->Append(Tweens::LocalMoveX(t, 99, 0.25f)->OnComplete(Note("last")))
            ->OnComplete(Note("sequence"));
        // From here the test holds no owning handle, so a callback that kills its sequence runs
        // without the test keeping that sequence alive.
        sequence.reset();
        Frames(90);

        std::vector<std::string> expected{at("callback", 15)};
        // KillAll(true) completes the tweens in the order they were made: the other one first.
        if (c.action == Action::KillAllComplete) expected.push_back(at("other", 15));
        // Completing from inside a callback finishes the rest of the timeline in order.
        if (c.sequenceCompletes)
            expected.insert(expected.end(), {at("later", 15), at("last", 15), at("sequence", 15)});
        // When the action spares the other tween, it runs its full second and ends 60 frames after
        // the start.
        if (c.otherCompletes && c.action != Action::KillAllComplete) expected.push_back(at("other", 60));
        EXPECT_EQ(log, expected);
        // A sequence stopped at the callback leaves x at 3, the end of the first move. One that is
        // completed still plays the move to 99.
        EXPECT_EQ(t->localPosition().x, c.sequenceCompletes ? 99.0f : 3.0f);
        EXPECT_EQ(other->localPosition().y == 7.0f, c.otherCompletes);
        EXPECT_EQ(spawned, 1.0f);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
}

}  // namespace
