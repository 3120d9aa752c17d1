/*
 * Counts and queues each impact while enabled, stamping 0 when no engine exists.
 */
#include "platform/sdk/Haptics.h"

#include "platform/core/Engine.h"

void Haptics::Impact(HapticImpact impact) {
    if (!enabled_) return;
    ++counts_[static_cast<size_t>(impact)];
    Engine* engine = Engine::CurrentOrNull();
    recent_.push_back({impact, engine ? engine->clock().unscaledTime : 0.0});
    // The 257th pulse pushes out the oldest.
    if (recent_.size() > kKeptPulses) recent_.pop_front();
}
