/*
 * Checks an override set against its base controller and finds replacement clips by the base
 * clip's name.
 */
#include "platform/anim/AnimatorOverrideController.h"

#include <set>

#include "platform/content/ContentPath.h"

bool AnimatorOverrideController::Resolve(std::vector<ContentError>& problems) {
    const size_t before = problems.size();
    resolved_ = false;
    const AnimatorController* base = runtimeAnimatorController.get();
    if (!base || !base->resolved()) problems.push_back({{}, "/controller", "an override set needs a base controller that loaded cleanly"});
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < overrides.size(); ++i) {
        Override& o = overrides[i];
        const std::string at = ContentPath::Pointer("/clips", o.original);
        if (!seen.insert(o.original).second) problems.push_back({{}, at, "clip '" + o.original + "' is swapped twice"});
        // Skipped without a base, so a missing base gives one error rather than another for each
        // clip.
        if (base && base->FindClip(o.original) < 0)
            problems.push_back({{}, at, "the base controller has no clip '" + o.original + "' to swap"});
        o.clip.Prepare(at, problems);
    }
    resolved_ = problems.size() == before;
    return resolved_;
}

// The pointer leads into overrides, so changing that vector can invalidate it.
const AnimationClip* AnimatorOverrideController::Find(std::string_view original) const {
    for (const Override& o : overrides)
        if (o.original == original) return &o.clip;
    return nullptr;
}
