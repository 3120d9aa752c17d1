#pragma once
#include <functional>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

// Something that plays over time: one animated value (Tweener) or a timeline of them
// (Sequence). Game code gets tweens from Tweens and holds them through TweenPtr; the
// TweenManager runs them once per frame until they complete or are killed.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Setters return the same handle so calls chain.
    TweenPtr SetDelay(float seconds);
    TweenPtr SetEase(Ease ease);
    TweenPtr OnComplete(std::function<void()> callback);
    TweenPtr OnUpdate(std::function<void()> callback);  // after each value is applied
    // true: run on the unscaled clock, so UI keeps moving while the game is paused.
    TweenPtr SetUpdate(bool ignoreTimeScale);
    // Ties a tween to an object: it ends silently when the object goes, and Tweens::Kill
    // finds it. Move and friends already target their Transform's GameObject.
    TweenPtr SetTarget(const Object* target);

    // Stops the tween. With complete, it first jumps to its end value and fires OnComplete.
    void Kill(bool complete = false);

    // Neither completed nor killed.
    bool IsActive() const { return !complete_ && !killed_; }
    bool IsComplete() const { return complete_; }
    // Seconds played so far, delay included.
    float Elapsed() const { return static_cast<float>(elapsed_); }
    float Duration() const { return duration_; }
    float Delay() const { return delay_; }
    Ease GetEase() const { return ease_; }
    bool IgnoresTimeScale() const { return ignoreTimeScale_; }
    // The GameObject this tween animates; empty for plain value tweens.
    const Ref<GameObject>& Target() const { return target_; }
    // Owned by a sequence, which plays it instead of the manager.
    bool IsNested() const { return nested_; }

protected:
    Tween(float duration, Ease ease);

    // The first time the tween runs, after its delay: capture start values.
    virtual void Begin() = 0;
    // Plays to `time` seconds after the delay, 0 <= time <= Duration().
    virtual void Goto(float time) = 0;
    // Lands exactly on the end value.
    virtual void Finish() = 0;
    virtual void OnKilled() {}
    // The target was set and is gone (freed, or destroyed this frame).
    bool TargetGone() const;
    void SetDuration(float seconds) { duration_ = seconds; }
    // Targets the object of the Transform this tween writes to, for good.
    void FixTarget(const Object* transform) {
        SetTarget(transform);
        targetFixed_ = true;
    }

    // Frame deltas are floats that do not sum exactly: at some frame rates and time scales
    // the frames that make 1 s add up to a hair less. Anything due within this much of the
    // playhead counts as reached, so it lands on its frame and not the next.
    static constexpr float kTimeEpsilon = 1e-5f;
    // The GameObject behind a GameObject or a component (its Transform, say).
    static const GameObject* ObjectOf(const Object* object);

private:
    friend class TweenManager;
    friend class Sequence;

    // Top-level play: adds deltaTime and applies; false once the tween is over.
    bool Advance(float deltaTime);
    // For a sequence playing this tween: starts it, moves it, ends it.
    void BeginNow();
    void GotoNow(float time);
    void CompleteNow();
    void EndSilently();

    Ref<GameObject> target_;
    bool hasTarget_ = false;
    bool targetFixed_ = false;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
    float duration_ = 0.0f;
    float delay_ = 0.0f;
    double elapsed_ = 0.0;  // double so long tweens do not drift
    Ease ease_;
    bool ignoreTimeScale_ = false;
    bool begun_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool nested_ = false;
};
