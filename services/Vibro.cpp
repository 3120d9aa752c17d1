/*
 * Passes pulses to the Haptics subsystem after a per-strength time check in IntCalc, whose slots
 * are static and shared by all callers.
 */
#include "services/Vibro.h"

#include "platform/core/Engine.h"
#include "platform/sdk/Haptics.h"
#include "platform/time/Time.h"

namespace {
Haptics* Plugin() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSubsystem<Haptics>() : nullptr;
}
}  // namespace

bool Vibro::IntCalc(int i) {
    if (i < 0 || i >= static_cast<int>(_time.size())) return false;
    const float now = Time::time();
    // A refused call leaves the slot alone: after a pulse at 1.00, one at 1.03 is dropped and one
    // at 1.06 plays, being 0.06 after the last that passed.
    if (now - _time[static_cast<size_t>(i)] < _interval) return false;
    _time[static_cast<size_t>(i)] = now;
    return true;
}

void Vibro::Light() {
    if (IntCalc(0))
        if (Haptics* h = Plugin()) h->Light();
}

void Vibro::Medium() {
    if (IntCalc(1))
        if (Haptics* h = Plugin()) h->Medium();
}

void Vibro::Heavy() {
    if (IntCalc(2))
        if (Haptics* h = Plugin()) h->Heavy();
}

void Vibro::Mute(bool mute) {
    if (Haptics* h = Plugin()) h->SetEnabled(!mute);
}

void Vibro::Reset() {
    _interval = 0.05f;
    _time.fill(0.0f);
}
