/*
 * Holds the playing tweens, advances them each frame and kills them by target or all together.
 * Callbacks may add to or kill from the list while a loop is on it, so the loops go by index, and
 * iterating_ counts the nested ones so that RemoveFinished erases only after the outermost ends.
 * Until then finished tweens stay in place and are skipped.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/time/Time.h"
#include "platform/tween/Sequence.h"

TweenManager::~TweenManager() {
    for (const TweenPtr& tween : tweens_) tween->EndSilently();
}

void TweenManager::Add(const TweenPtr& tween) {
    if (tween) tweens_.push_back(tween);
}

void TweenManager::Update(float deltaTime) {
    const float unscaledDeltaTime = Time::unscaledDeltaTime();
    ++iterating_;
    // Only the tweens that were here when the frame's update began; the list may grow (and
    // reallocate) under us, but nothing leaves it until the loop is over, so every Tween
    // stays alive while it runs.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = tweens_[i].get();
        // A tween made through Tweens is already listed here when it is put into a sequence. The
        // sequence plays it from then on, so advancing it here as well would move it twice per
        // frame.
        if (tween->IsNested() || !tween->IsActive()) continue;
        tween->Advance(tween->IgnoresTimeScale() ? unscaledDeltaTime : deltaTime);
    }
    --iterating_;
    RemoveFinished();
}

void TweenManager::Kill(const Object* target, bool complete) {
    const GameObject* go = Tween::ObjectOf(target);
    if (!go) return;
    ++iterating_;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = tweens_[i].get();
        if (tween->IsNested() || !tween->IsActive()) continue;
        // A sequence whose own target matches is killed whole; otherwise only the matching tweens
        // inside it are.
        if (tween->hasTarget_ && tween->target_.get() == go)
            tween->Kill(complete);
        else if (auto* sequence = dynamic_cast<Sequence*>(tween))
            sequence->KillTarget(go, complete);
    }
    --iterating_;
    RemoveFinished();
}

void TweenManager::KillAll(bool complete) {
    ++iterating_;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = tweens_[i].get();
        if (!tween->IsNested()) tween->Kill(complete);
    }
    --iterating_;
    RemoveFinished();
}

void TweenManager::Clear() {
    for (size_t i = 0; i < tweens_.size(); ++i) tweens_[i]->EndSilently();
    RemoveFinished();
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& tween) {
        return tween->IsActive() && !tween->IsNested();
    }));
}

void TweenManager::RemoveFinished() {
    if (iterating_ > 0) return;
    std::erase_if(tweens_, [](const TweenPtr& tween) { return !tween->IsActive() || tween->IsNested(); });
}
