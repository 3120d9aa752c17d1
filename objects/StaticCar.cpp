/*
 * Start puts the alarm light out, and a collision with an object not tagged "NoCollide" lights it;
 * nothing here switches it off again.
 */
#include "objects/StaticCar.h"

#include "platform/content/ContentCheck.h"
#include "platform/physics/Collision.h"

void StaticCar::Reflect(ClassBuilder& r) {
    r.Field("m_alarmLight", &StaticCar::m_alarmLight);
    r.Check(&StaticCar::CheckContent);
}

// Both handlers still test the light, so a car without one just stays dark.
void StaticCar::CheckContent(const StaticCar& self, ContentCheck& check) {
    if (!self.m_alarmLight) check.Fail("m_alarmLight", "no alarm light: the alarm would have nothing to light");
}

void StaticCar::Start() {
    if (m_alarmLight) m_alarmLight->SetActive(false);
}

void StaticCar::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || collision.gameObject->tag == "NoCollide") return;
    if (m_alarmLight) m_alarmLight->SetActive(true);
}
