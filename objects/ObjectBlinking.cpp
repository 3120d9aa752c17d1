/*
 * Hides its objects at the start, draws once whether they blink, and then lets two methods
 * schedule each other for as long as the cycle lasts.
 */
#include "objects/ObjectBlinking.h"

#include "objects/ObjectSwitch.h"
#include "platform/core/Random.h"

void ObjectBlinking::Reflect(ClassBuilder& r) {
    r.Field("m_objects", &ObjectBlinking::m_objects);
    r.Field("m_blinlinkChance", &ObjectBlinking::m_blinlinkChance);
    r.Field("m_enableTimeMin", &ObjectBlinking::m_enableTimeMin);
    r.Field("m_enableTimeMax", &ObjectBlinking::m_enableTimeMax);
    r.Field("m_disableTimeMin", &ObjectBlinking::m_disableTimeMin);
    r.Field("m_disableTimeMax", &ObjectBlinking::m_disableTimeMax);
    r.Method("EnableObj", &ObjectBlinking::EnableObj);
    r.Method("DisableObj", &ObjectBlinking::DisableObj);
}

void ObjectBlinking::Start() {
    ObjectSwitch::SetActive(m_objects, false);
    const float r = Random::Range(0.0f, 1.0f);
    // A chance of 0.25 needs r of at least 0.75, about a quarter of the draws. A failed draw
    // schedules nothing, so the objects stay hidden.
    if (r >= 1.0f - m_blinlinkChance) EnableObj();
}

void ObjectBlinking::EnableObj() {
    ObjectSwitch::SetActive(m_objects, true);
    Invoke("DisableObj", Random::Range(m_enableTimeMin, m_enableTimeMax));
}

void ObjectBlinking::DisableObj() {
    ObjectSwitch::SetActive(m_objects, false);
    Invoke("EnableObj", Random::Range(m_disableTimeMin, m_disableTimeMax));
}
