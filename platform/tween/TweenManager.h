#pragma once
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/tween/Tween.h"

class Object;

// Runs every live tween once per frame, after the behaviours' Update, on the scaled clock
// (or the unscaled one for tweens that ask). Whoever creates the engine adds one:
//   engine.AddSubsystem(std::make_unique<TweenManager>());
// Game code reaches it through Tweens. Callbacks may create, kill or clear tweens at any
// point: removal waits until no loop over the list is running.
class TweenManager final : public EngineSubsystem {
public:
    TweenManager() = default;
    ~TweenManager() override;  // handles that outlive the engine read as killed
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Update(float deltaTime) override;

    // Tweens made this frame before the tween update still play this frame; those made
    // from a tween's own callback start next frame.
    void Add(const TweenPtr& tween);
    // Every tween animating this GameObject (or the object of this component), including
    // those inside sequences.
    void Kill(const Object* target, bool complete = false);
    void KillAll(bool complete = false);
    // Drops everything at once without a callback (a level restart).
    void Clear();
    // Live top-level tweens; a sequence counts once, whatever it holds.
    int ActiveCount() const;

private:
    void RemoveFinished();

    std::vector<TweenPtr> tweens_;
    int iterating_ = 0;  // loops over tweens_ in progress; entries are only erased at 0
};
