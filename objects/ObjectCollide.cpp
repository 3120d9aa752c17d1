/*
 * Shows one set of objects and hides the other at the start, then swaps them when an accepted
 * object enters.
 */
#include "objects/ObjectCollide.h"

#include "objects/ObjectSwitch.h"
#include "platform/physics/Collider.h"

void ObjectCollide::Reflect(ClassBuilder& r) {
    r.Field("m_objectsToEnable", &ObjectCollide::m_objectsToEnable);
    r.Field("m_objectsToDisable", &ObjectCollide::m_objectsToDisable);
}

void ObjectCollide::Start() {
    ObjectSwitch::SetActive(m_objectsToDisable, true);
    ObjectSwitch::SetActive(m_objectsToEnable, false);
}

void ObjectCollide::OnTriggerEnter(Collider* other) {
    const GameObject* go = other ? other->gameObject() : nullptr;
    if (!go || go->CompareTag("Prop") || go->CompareTag("NoCollide")) return;
    // No check of m_isCollided is needed: a later entry sets the same states again.
    ObjectSwitch::SetActive(m_objectsToEnable, true);
    ObjectSwitch::SetActive(m_objectsToDisable, false);
    m_isCollided = true;
}
