/*
 * Start puts a candidate car in its waiting state: detector flag cleared, alarm light off, night
 * objects handed to ObjectSwitch::ShowAtNight. An unset light or detector is skipped.
 */
#include "objects/RandomMovedCar.h"

#include "objects/MoveTrigger.h"
#include "objects/ObjectSwitch.h"

void RandomMovedCar::Reflect(ClassBuilder& r) {
    r.Field("m_alarmLight", &RandomMovedCar::m_alarmLight);
    r.Field("m_moveTrigger", &RandomMovedCar::m_moveTrigger);
    r.Field("m_nightObjects", &RandomMovedCar::m_nightObjects);
}

void RandomMovedCar::Start() {
    if (m_moveTrigger) m_moveTrigger->m_isEnableRagdoll = false;
    if (m_alarmLight) m_alarmLight->SetActive(false);
    ObjectSwitch::ShowAtNight(m_nightObjects);
}
