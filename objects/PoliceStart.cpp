/*
 * Passes the crowd's arrival on to the police cars once. OnTriggerEnter ignores colliders without
 * a Follower in the crowd, and the first that qualifies schedules StartPolice, which starts each
 * car after m_delay.
 */
#include "objects/PoliceStart.h"

#include "crowd/Follower.h"
#include "objects/Police.h"
#include "platform/content/ContentCheck.h"
#include "platform/physics/Collider.h"

void PoliceStart::Reflect(ClassBuilder& r) {
    r.Field("m_police", &PoliceStart::m_police);
    r.Field("m_delay", &PoliceStart::m_delay);
    r.Method("StartPolice", &PoliceStart::StartPolice);
    r.Check(&PoliceStart::CheckContent);
}

void PoliceStart::CheckContent(const PoliceStart& self, ContentCheck& check) {
    if (self.m_police.empty()) check.Fail("m_police", "no police car: the volume would start nothing");
    for (size_t i = 0; i < self.m_police.size(); ++i)
        if (!self.m_police[i]) check.Fail("m_police/" + std::to_string(i), "an empty entry");
    bool trigger = false;
    // One trigger among the object's colliders is enough; the others may be solid.
    for (const Collider* c : self.GetComponents<Collider>()) trigger = trigger || c->isTrigger();
    if (!trigger) check.Fail("", "its object needs a trigger collider to notice the crowd");
    if (self.m_delay < 0.0f) check.Fail("m_delay", "a negative delay");
}

void PoliceStart::OnTriggerEnter(Collider* other) {
    if (m_used || !other) return;
    const Follower* member = other->gameObject()->GetComponent<Follower>();
    if (!member || !member->m_isInCrowd) return;
    // Set before the delay begins, so members who enter during the wait don't schedule a second
    // signal. Colliders turned away above leave it unset.
    m_used = true;
    Invoke("StartPolice", m_delay);
}

void PoliceStart::StartPolice() {
    for (const Ref<Police>& police : m_police)
        if (police) police->StartCar();
}
