#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/content/ContentError.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

// A controller's state machine with some clips swapped ("@animators/person_pistol": the
// person's fight clip becomes a pistol shot with its own length and events). States,
// transitions and parameters stay the base controller's. Read-only once in use.
class AnimatorOverrideController final : public Object {
public:
    struct Override {
        std::string original;  // a clip name of the base controller
        AnimationClip clip;
    };

    Ref<AnimatorController> runtimeAnimatorController;  // the base
    std::vector<Override> overrides;

    // Checks the base and every swapped clip; paths as the content file writes them.
    bool Resolve(std::vector<ContentError>& problems);
    bool resolved() const { return resolved_; }

    // The clip that replaces the base's clip `original`, or null when it is not swapped.
    const AnimationClip* Find(std::string_view original) const;

private:
    bool resolved_ = false;
};
