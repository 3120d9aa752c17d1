/*
 * Plays tweens and callbacks along one timeline. The building methods give each item a start time
 * and stretch the duration to cover it, until Begin or PlayTo locks the list. Goto maps time
 * through the sequence's own ease to a position, and PlayTo fires the events due by that position
 * in time order, then moves the tweens still running. An item's state only moves forward, so an
 * earlier position does not undo what has been played.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"

Sequence::Sequence() : Tween(0.0f, Ease::Linear) {}

// Self and PlayTo call shared_from_this, which needs a shared_ptr that already owns the object.
SequencePtr Sequence::Create() { return SequencePtr(new Sequence()); }

SequencePtr Sequence::Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

// Searches nested sequences too, so CanAdd can refuse a cycle: if B holds A, adding B to A would
// make this recursion endless and keep both alive through their shared pointers.
bool Sequence::Contains(const Tween* tween) const {
    for (const Item& item : items_) {
        if (item.tween.get() == tween) return true;
        if (auto* inner = dynamic_cast<const Sequence*>(item.tween.get()); inner && inner->Contains(tween)) return true;
    }
    return false;
}

bool Sequence::CanAdd(const TweenPtr& tween) const {
    if (locked_) {
        Debug::LogError("Sequence: cannot add to a sequence that is already playing");
        return false;
    }
    if (!IsActive()) return false;
    if (!tween) return true;  // a callback or an interval
    if (tween.get() == this || (dynamic_cast<const Sequence*>(tween.get()) &&
                                static_cast<const Sequence*>(tween.get())->Contains(this))) {
        Debug::LogError("Sequence: cannot put a sequence inside itself");
        return false;
    }
    // elapsed_ includes the delay, as PlayTo sets it, so it can rule out a tween whose delay is
    // partly used up even though it has not begun.
    if (tween->IsNested() || tween->begun_ || tween->elapsed_ > 0.0 || !tween->IsActive()) {
        Debug::LogError("Sequence: only a fresh tween that is in no other sequence can be added");
        return false;
    }
    return true;
}

void Sequence::AddTween(float at, const TweenPtr& tween) {
    tween->nested_ = true;  // the manager drops it; this sequence plays it
    items_.push_back(Item{at, tween, {}, ItemState::Waiting});
    // Inserting at 0.5 a tween with delay 0.2 and duration 1 stretches a 1 s sequence to 1.7 s; a
    // tween that fits inside leaves the length alone.
    SetDuration(std::max(Duration(), at + tween->Delay() + tween->Duration()));
}

SequencePtr Sequence::Append(const TweenPtr& tween) {
    if (tween && CanAdd(tween)) {
        // The old end is saved before AddTween moves it, for Join to use. Append 1 s, append 2 s,
        // join 0.5 s: the last two both start at 1 and the length is 3. Insert and the intervals
        // leave lastStart_ as it is.
        lastStart_ = Duration();
        AddTween(lastStart_, tween);
    }
    return Self();
}

SequencePtr Sequence::Join(const TweenPtr& tween) {
    if (tween && CanAdd(tween)) AddTween(lastStart_, tween);
    return Self();
}

SequencePtr Sequence::Insert(float atSeconds, const TweenPtr& tween) {
    if (tween && CanAdd(tween)) AddTween(std::max(0.0f, atSeconds), tween);
    return Self();
}

SequencePtr Sequence::AppendInterval(float seconds) {
    // An interval is extra length without an item; the next Append starts after it.
    if (CanAdd(nullptr)) SetDuration(Duration() + std::max(0.0f, seconds));
    return Self();
}

SequencePtr Sequence::AppendCallback(std::function<void()> callback) {
    if (CanAdd(nullptr)) items_.push_back(Item{Duration(), nullptr, std::move(callback), ItemState::Waiting});
    return Self();
}

SequencePtr Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (CanAdd(nullptr)) {
        const float at = std::max(0.0f, atSeconds);
        items_.push_back(Item{at, nullptr, std::move(callback), ItemState::Waiting});
        // Goto does not play past the duration, so a callback beyond the end has to extend it to
        // be reached.
        SetDuration(std::max(Duration(), at));
    }
    return Self();
}

// This and the setters below repeat the base call only to return a SequencePtr, so a chain can go
// on with Append or Join.
SequencePtr Sequence::SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return Self();
}

SequencePtr Sequence::SetEase(Ease ease) {
    Tween::SetEase(ease);
    return Self();
}

SequencePtr Sequence::OnComplete(std::function<void()> callback) {
    Tween::OnComplete(std::move(callback));
    return Self();
}

SequencePtr Sequence::OnUpdate(std::function<void()> callback) {
    Tween::OnUpdate(std::move(callback));
    return Self();
}

SequencePtr Sequence::SetUpdate(bool ignoreTimeScale) {
    Tween::SetUpdate(ignoreTimeScale);
    return Self();
}

SequencePtr Sequence::SetTarget(const Object* target) {
    Tween::SetTarget(target);
    return Self();
}

void Sequence::Begin() {
    // From here on the items never change, so the loops below may call out freely.
    locked_ = true;
    float end = Duration();
    for (Item& item : items_) {
        if (item.tween) {
            // An inner sequence is locked before its own start, so later additions cannot outgrow
            // the length measured next.
            if (auto* inner = dynamic_cast<Sequence*>(item.tween.get())) inner->locked_ = true;
            // Measured again because a child's delay or duration may have changed since it was
            // added; start times stay as they were.
            end = std::max(end, item.start + item.tween->Delay() + item.tween->Duration());
        }
    }
    SetDuration(end);
}

void Sequence::Goto(float time) {
    const float length = Duration();
    // Avoids dividing by zero, and still runs callbacks placed at time 0.
    if (length <= 0.0f) return PlayTo(0.0f);
    // The clamp cuts off a Back ease's overshoot: OutBack halfway through a 2 s sequence asks for
    // about 2.18 and plays to 2.
    PlayTo(std::clamp(length * EvaluateEase(GetEase(), time / length), 0.0f, length));
}

void Sequence::Finish() { PlayTo(Duration()); }

void Sequence::OnKilled() {
    for (size_t i = 0; i < items_.size(); ++i) {
        const TweenPtr tween = items_[i].tween;
        items_[i].state = ItemState::Done;
        if (tween) tween->EndSilently();
    }
}

// Handles one event per pass and rescans, since each call out may kill tweens or the sequence.
// With A lasting 0 to 1 and B starting at 1, PlayTo(1.5) begins A, completes A, begins B, then
// moves B to 0.5. A long step can thus begin and complete a tween in one call.
void Sequence::PlayTo(float to) {
    // A callback may drop every other handle to this sequence.
    const TweenPtr keepAlive = shared_from_this();
    // The loop holds references into items_ while calling out, so the list must not grow from here
    // on.
    locked_ = true;
    for (;;) {
        if (!IsActive()) return;
        // The earliest event due by `to`: at equal times ends come first (a tween that
        // starts where another ends sees its end value), then starts and callbacks in the
        // order they were added.
        size_t next = items_.size();
        float nextTime = 0.0f;
        int nextRank = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            Item& item = items_[i];
            if (item.state == ItemState::Done) continue;
            Tween* tween = item.tween.get();
            if (tween && !tween->IsActive()) {  // killed or completed from outside
                item.state = ItemState::Done;
                continue;
            }
            float time = item.start;
            int rank = 1;
            if (tween) {
                // The sequence serves the child's delay itself: the start event falls after it,
                // and the end event one duration later.
                time += tween->Delay();
                if (item.state == ItemState::Running) {
                    time += tween->Duration();
                    rank = 0;
                }
            }
            if (time > to + kTimeEpsilon) continue;
            const bool tie = std::abs(time - nextTime) <= kTimeEpsilon;
            // The first candidate is taken whatever nextTime holds. On a tie with equal rank the
            // earlier index stays, which keeps the order of adding.
            if (next == items_.size() || (!tie && time < nextTime) || (tie && rank < nextRank)) {
                next = i;
                nextTime = time;
                nextRank = rank;
            }
        }
        if (next == items_.size()) break;

        // Mark before calling out, so a re-entrant play (Kill(true) from a callback) moves on.
        Item& item = items_[next];
        Tween* tween = item.tween.get();
        if (!tween) {
            item.state = ItemState::Done;
            if (item.callback) item.callback();
        } else if (tween->TargetGone()) {
            item.state = ItemState::Done;
            tween->EndSilently();
        } else if (item.state == ItemState::Waiting) {
            // The next pass sees this item by its end time, so a tween of zero length completes in
            // this same call.
            item.state = ItemState::Running;
            tween->BeginNow();
        } else {
            item.state = ItemState::Done;
            tween->CompleteNow();
        }
    }

    // Runs after all due events, so only tweens whose end lies beyond the position are moved. A
    // call out may end the sequence, hence the check on every turn.
    for (size_t i = 0; i < items_.size() && IsActive(); ++i) {
        Item& item = items_[i];
        if (item.state != ItemState::Running) continue;
        Tween* tween = item.tween.get();
        if (!tween->IsActive()) {
            item.state = ItemState::Done;
        } else if (tween->TargetGone()) {
            item.state = ItemState::Done;
            tween->EndSilently();
        } else {
            // elapsed_ counts the delay while GotoNow takes time without it: with start 1, delay
            // 0.5 and duration 2, position 2 gives elapsed_ 1 and GotoNow(0.5).
            tween->elapsed_ = std::clamp(static_cast<double>(to - item.start), 0.0,
                                         static_cast<double>(tween->Delay()) + tween->Duration());
            tween->GotoNow(to - item.start - tween->Delay());
        }
    }
}

// A child sequence with this target is killed whole; one with another target is searched inside.
// Items are not marked here, as PlayTo turns inactive tweens to Done when it next scans.
void Sequence::KillTarget(const GameObject* target, bool complete) {
    for (size_t i = 0; i < items_.size() && IsActive(); ++i) {
        const TweenPtr tween = items_[i].tween;
        if (!tween || !tween->IsActive()) continue;
        if (tween->Target().get() == target)
            tween->Kill(complete);
        else if (auto* inner = dynamic_cast<Sequence*>(tween.get()))
            inner->KillTarget(target, complete);
    }
}
