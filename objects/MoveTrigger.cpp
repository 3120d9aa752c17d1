/*
 * Turns both solid contacts and trigger entries into one hit flag, which the owner of the detector
 * reads at its own step. Both callbacks go through the same tag filter, and the first accepted
 * touch also gives the feedback.
 */
#include "objects/MoveTrigger.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"

namespace {
// Zones and effects that share the road with cars without being hit by them.
bool IsIgnored(const GameObject& other) {
    return other.CompareTag("NoCollide") || other.CompareTag("EffectTrigger") || other.CompareTag("ParkingZone");
}
}  // namespace

void MoveTrigger::Reflect(ClassBuilder& r) {
    r.Field("m_checkOnlyPlayer", &MoveTrigger::m_checkOnlyPlayer);
    r.Field("m_enemyAmount", &MoveTrigger::m_enemyAmount);
}

void MoveTrigger::Awake() {
    m_isEnableRagdoll = false;
    gameObject()->tag = "Kill";
}

void MoveTrigger::OnCollisionEnter(const Collision& collision) { Touched(collision.gameObject); }

void MoveTrigger::OnTriggerEnter(Collider* other) { Touched(other ? other->gameObject() : nullptr); }

void MoveTrigger::Touched(GameObject* other) {
    if (!other || IsIgnored(*other)) return;
    if (m_checkOnlyPlayer && !other->CompareTag("Follower")) return;
    // Set on every accepted touch, before the feedback, which runs only once. Nothing here clears
    // it again after Awake.
    m_isEnableRagdoll = true;
    CollideFX();
}

void MoveTrigger::CollideFX() {
    if (m_used) return;
    m_used = true;
    Vibro::Medium();
    SoundsMan::Play("car_brake", 0.0f);
}
