#pragma once
#include <array>
#include <cstddef>
#include <deque>

#include "platform/core/EngineSubsystem.h"

enum class HapticImpact { Light, Medium, Heavy };

// The haptics plugin. The desktop has no motor, so impacts are counted and the latest
// ones kept with their unscaled time; while switched off no impact is produced.
class Haptics : public EngineSubsystem {
public:
    struct Pulse {
        HapticImpact impact;
        double unscaledTime;
    };
    static constexpr size_t kKeptPulses = 256;

    void Light() { Impact(HapticImpact::Light); }
    void Medium() { Impact(HapticImpact::Medium); }
    void Heavy() { Impact(HapticImpact::Heavy); }
    void Impact(HapticImpact impact);

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    int Count(HapticImpact impact) const { return counts_[static_cast<size_t>(impact)]; }
    int TotalCount() const { return counts_[0] + counts_[1] + counts_[2]; }
    const std::deque<Pulse>& recentPulses() const { return recent_; }

private:
    bool enabled_ = true;
    std::array<int, 3> counts_{};
    std::deque<Pulse> recent_;
};
