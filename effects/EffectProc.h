#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "effects/Effect.h"
#include "platform/core/Behaviour.h"

// The queue of timed effects of one scene object, advanced every frame. An effect with
// next == true runs beside the one behind it; the walk stops at the first running effect
// with next == false, so what follows it waits until it has ended. The queue owns its
// effects and dies with its object.
class EffectProc : public Behaviour {
public:
    // The runner on obj, attached when obj has none; null for a missing object.
    static EffectProc* GetProc(GameObject* obj);

    // Queues fx behind the others and aims it at this runner's object; returns fx.
    template <class T>
        requires std::is_base_of_v<Effect, T>
    T* AddEffect(std::unique_ptr<T> fx) {
        T* raw = fx.get();
        Append(std::move(fx));
        return raw;
    }
    Effect* BackEffect() const;
    // Drops every effect at once; running ones stop where they are, no end values applied.
    void ClearEffects();
    bool HasEffects() const { return !listEffects.empty(); }
    // Seconds until the queue is done, counting side-by-side runs by their longest member.
    float TotalTimeToEnd() const;

    void UpdateEffects();
    void Update() override;

private:
    void Append(std::unique_ptr<Effect> fx);

    std::vector<std::unique_ptr<Effect>> listEffects;
    // An effect may clear its own runner (a follow action, say) while the walk is inside it:
    // the cleared effects live on here until the walk is over.
    std::vector<std::unique_ptr<Effect>> retired_;
    uint32_t clears_ = 0;
    bool walking_ = false;
};
