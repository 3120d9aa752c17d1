#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

// A timeline of tweens and callbacks played as one tween. Build it before it first runs;
// once it is playing it refuses changes. A tween put into a sequence is owned by it and no
// longer runs on its own; it captures its start value when the playhead first reaches it,
// so "move to A, then move to B" moves on from A. Callbacks and the OnCompletes of the
// tweens inside fire once each, in time order, however big a frame is.
class Sequence final : public Tween {
public:
    // Tweens::Sequence() makes one that the manager runs; this one runs only when nested.
    static SequencePtr Create();

    // At the current end of the sequence.
    SequencePtr Append(const TweenPtr& tween);
    // Together with the item appended or joined last (at 0 when there is none).
    SequencePtr Join(const TweenPtr& tween);
    SequencePtr Insert(float atSeconds, const TweenPtr& tween);
    SequencePtr AppendInterval(float seconds);
    SequencePtr AppendCallback(std::function<void()> callback);
    SequencePtr InsertCallback(float atSeconds, std::function<void()> callback);

    // The Tween setters again, so a chain keeps the sequence handle. The ease maps the
    // sequence's own time (default Linear, so items play at the times they were placed);
    // the tweens inside still apply their own eases.
    SequencePtr SetDelay(float seconds);
    SequencePtr SetEase(Ease ease);
    SequencePtr OnComplete(std::function<void()> callback);
    SequencePtr OnUpdate(std::function<void()> callback);
    SequencePtr SetUpdate(bool ignoreTimeScale);
    SequencePtr SetTarget(const Object* target);

    int itemCount() const { return static_cast<int>(items_.size()); }

protected:
    void Begin() override;
    void Goto(float time) override;
    void Finish() override;
    void OnKilled() override;

private:
    friend class TweenManager;

    enum class ItemState { Waiting, Running, Done };
    struct Item {
        float start = 0.0f;
        TweenPtr tween;                  // null for a callback
        std::function<void()> callback;
        ItemState state = ItemState::Waiting;
    };

    Sequence();
    SequencePtr Self();
    bool CanAdd(const TweenPtr& tween) const;
    bool Contains(const Tween* tween) const;
    void AddTween(float at, const TweenPtr& tween);
    // Fires every event due by `to` in time order, then moves running tweens to `to`.
    void PlayTo(float to);
    // Kills the tweens inside that animate `target`.
    void KillTarget(const GameObject* target, bool complete);

    std::vector<Item> items_;
    float lastStart_ = 0.0f;  // where Join puts the next item
    bool locked_ = false;
};
