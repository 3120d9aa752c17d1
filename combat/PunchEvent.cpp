/*
 * Plays the sound and buzz for a model's punch and shot events and passes punches on to an
 * IPunchListener above it. The stamp m_curTime, set by shots, links the two: for a moment it mutes
 * punches and further shots, whichever character made them.
 */
#include "combat/PunchEvent.h"

#include <cmath>

#include "combat/IPunchListener.h"
#include "platform/core/Random.h"
#include "platform/time/Time.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"

namespace {
constexpr float kPunchQuietAfterShot = 0.3f;
constexpr float kPistolQuiet = 0.3f;
constexpr float kRifleQuiet = 0.2f;
}  // namespace

void PunchEvent::Reflect(ClassBuilder& r) {
    r.Method("FightFx", &PunchEvent::FightFx);
    r.Method("PistolShootFx", &PunchEvent::PistolShootFx);
    r.Method("RifleShootFx", &PunchEvent::RifleShootFx);
}

// With a shot stamped at 10.0, a punch at 10.2 makes no sound, yet the nearest listener above
// still gets its Punch().
void PunchEvent::FightFx() {
    // Only a shot silences punches for a moment; punches never silence each other.
    if (std::fabs(Time::time() - m_curTime) > kPunchQuietAfterShot) {
        SoundsMan::Play(Random::Range(0, 6) == 0 ? "fight_kick" : "fight_kick2", 0.0f);
        Vibro::Light();
    }
    for (Transform* t = transform()->parent(); t; t = t->parent())
        for (const auto& component : t->gameObject()->components())
            if (auto* listener = dynamic_cast<IPunchListener*>(component.get())) {
                listener->Punch();
                return;
            }
}

void PunchEvent::ShotFx(float quietSeconds) {
    const float now = Time::time();
    // fabs lets a stamp ahead of the clock, such as 50 against a clock at 1, count as old instead
    // of muting shots.
    if (std::fabs(now - m_curTime) <= quietSeconds) return;
    m_curTime = now;
    SoundsMan::Play("shot_pistol", 0.0f);
    Vibro::Light();
}

void PunchEvent::PistolShootFx() { ShotFx(kPistolQuiet); }

void PunchEvent::RifleShootFx() { ShotFx(kRifleQuiet); }
