/*
 * Keeps the list of animators and advances the active ones each update, tolerating additions and
 * removals made while the pass runs.
 */
#include "platform/anim/AnimatorManager.h"

#include <algorithm>

#include "platform/anim/Animator.h"

void AnimatorManager::Update(float deltaTime) {
    iterating_ = true;
    // Fixed before the loop, so animators appended during the pass wait for the next one. Indexing
    // stays valid if the vector reallocates.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].get();
        if (a && a->isActiveAndEnabled()) a->Advance(deltaTime);
    }
    iterating_ = false;
    if (std::exchange(holes_, false)) std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

void AnimatorManager::Add(Animator* animator) {
    if (std::find(animators_.begin(), animators_.end(), Ref<Animator>(animator)) == animators_.end())
        animators_.push_back(Ref<Animator>(animator));
}

void AnimatorManager::Remove(Animator* animator) {
    auto it = std::find(animators_.begin(), animators_.end(), Ref<Animator>(animator));
    if (it == animators_.end()) return;
    // Erasing now would shift later entries and skip one, so the slot is emptied instead.
    if (iterating_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

int AnimatorManager::count() const {
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return bool(r); }));
}
