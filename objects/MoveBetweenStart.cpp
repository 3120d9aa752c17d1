/*
 * Holds a list of route drivers still until an accepted object enters the trigger, then lets them
 * run after a delay.
 */
#include "objects/MoveBetweenStart.h"

#include "objects/MoveBetweenPoints.h"
#include "platform/physics/Collider.h"

void MoveBetweenStart::Reflect(ClassBuilder& r) {
    r.Field("m_moveScript", &MoveBetweenStart::m_moveScript);
    r.Field("m_delay", &MoveBetweenStart::m_delay);
    r.Field("m_checkOnlyPlayer", &MoveBetweenStart::m_checkOnlyPlayer);
    r.Method("StartMove", &MoveBetweenStart::StartMove);
}

void MoveBetweenStart::Awake() {
    // A driver's working flag is true by default, so it must be cleared here or the route would
    // not wait for the trigger.
    for (const Ref<MoveBetweenPoints>& mover : m_moveScript)
        if (mover) mover->m_isWorking = false;
}

void MoveBetweenStart::OnTriggerEnter(Collider* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    // Filtered first, so these tags never count, even with m_checkOnlyPlayer off.
    if (!go || go->CompareTag("NoCollide") || go->CompareTag("EffectTrigger") || go->CompareTag("ParkingZone")) return;
    if (m_checkOnlyPlayer && !go->CompareTag("Player")) return;
    Invoke("StartMove", m_delay);
}

void MoveBetweenStart::StartMove() {
    for (const Ref<MoveBetweenPoints>& mover : m_moveScript)
        if (mover) mover->m_isWorking = true;
}
