#include "objects/MoveBetweenPoints.h"

void MoveBetweenPoints::Reflect(ClassBuilder& r) {
    r.Field("m_isWorking", &MoveBetweenPoints::m_isWorking);
    r.Field("m_dontCrash", &MoveBetweenPoints::m_dontCrash);
    r.Method("Stop", &MoveBetweenPoints::Stop);
}

void MoveBetweenPoints::Stop() {
    if (m_dontCrash) return;
    gameObject()->tag = "Untagged";
    m_isWorking = false;
}
