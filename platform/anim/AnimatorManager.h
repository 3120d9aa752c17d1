#pragma once
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Ref.h"

class Animator;

// Advances every enabled Animator once per frame, after the behaviours' Update, on the
// scaled game clock, in the order they were enabled. Whoever creates the engine adds one:
//   engine.AddSubsystem(std::make_unique<AnimatorManager>());
// Animators enabled during the pass start next frame; those disabled during it stop at once.
class AnimatorManager final : public EngineSubsystem {
public:
    void Update(float deltaTime) override;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    int count() const;

private:
    std::vector<Ref<Animator>> animators_;
    bool iterating_ = false;
    bool holes_ = false;  // removed during a pass; compacted after it
};
