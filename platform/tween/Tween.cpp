/*
 * Runs one tween's clock from its first frame to its end. Advance adds the frame's time, waits out
 * the delay, calls Begin once, then either moves the value through Goto or ends in CompleteNow;
 * the BeginNow, GotoNow and CompleteNow steps are also there for a sequence to call itself. A
 * tween ends by setting complete_ or killed_, and callbacks can set either midway, so the code
 * asks IsActive again after steps that may run them.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"

Tween::Tween(float duration, Ease ease) : duration_(std::max(0.0f, duration)), ease_(ease) {}

TweenPtr Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return shared_from_this();
}

TweenPtr Tween::SetEase(Ease ease) {
    ease_ = ease;
    return shared_from_this();
}

TweenPtr Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return shared_from_this();
}

TweenPtr Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return shared_from_this();
}

TweenPtr Tween::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return shared_from_this();
}

TweenPtr Tween::SetTarget(const Object* target) {
    if (targetFixed_) {
        // The tween writes to that object's Transform; watching another one could let it
        // write to a freed Transform.
        Debug::LogError("Tween::SetTarget: this tween animates a Transform and keeps its object as the target");
        return shared_from_this();
    }
    // Null, or an object that is neither a GameObject nor a Component, unties the tween from its
    // earlier target.
    const GameObject* go = ObjectOf(target);
    target_ = Ref<GameObject>(go);
    hasTarget_ = go != nullptr;
    return shared_from_this();
}

const GameObject* Tween::ObjectOf(const Object* object) {
    if (auto* go = dynamic_cast<const GameObject*>(object)) return go;
    if (auto* component = dynamic_cast<const Component*>(object)) return component->gameObject();
    return nullptr;
}

bool Tween::TargetGone() const {
    if (!hasTarget_) return false;
    const GameObject* go = target_.get();
    return !go || go->IsDestroyRequested();
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete)
        CompleteNow();
    else
        EndSilently();
}

void Tween::EndSilently() {
    if (!IsActive()) return;
    killed_ = true;
    OnKilled();
}

bool Tween::Advance(float deltaTime) {
    if (!IsActive()) return false;
    if (TargetGone()) {
        EndSilently();
        return false;
    }
    elapsed_ += deltaTime;
    if (elapsed_ + kTimeEpsilon < delay_) return true;
    BeginNow();
    if (!IsActive()) return false;
    // With delay 0.5 and duration 1 the tween ends once elapsed_ reaches about 1.5. A frame that
    // overshoots lands here too.
    if (elapsed_ + kTimeEpsilon >= static_cast<double>(delay_) + duration_) {
        CompleteNow();
        return false;
    }
    GotoNow(static_cast<float>(elapsed_ - delay_));
    return IsActive();
}

void Tween::BeginNow() {
    if (begun_) return;
    begun_ = true;
    Begin();
}

void Tween::GotoNow(float time) {
    Goto(std::clamp(time, 0.0f, duration_));
    if (IsActive() && onUpdate_) onUpdate_();
}

void Tween::CompleteNow() {
    if (!IsActive()) return;
    if (TargetGone()) {
        EndSilently();
        return;
    }
    // A callback below may drop the last other handle to this tween.
    const TweenPtr keepAlive = shared_from_this();
    BeginNow();
    if (!IsActive()) return;
    Finish();
    // A sequence's callbacks run inside Finish and may have killed or completed it.
    if (!IsActive()) return;
    elapsed_ = static_cast<double>(delay_) + duration_;
    // Set before the callbacks, so a Kill from inside them finds the tween inactive and OnComplete
    // cannot fire twice.
    complete_ = true;
    if (onUpdate_) onUpdate_();
    if (onComplete_) onComplete_();
}
