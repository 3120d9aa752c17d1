#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// A body that drives along a route. For now it only holds its working state and can be
// stopped by a crowd member it killed; it does not move.
class MoveBetweenPoints : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    // Unless m_dontCrash: the body stops killing (tag "Untagged") and stops working.
    void Stop();

    bool m_isWorking = false;
    bool m_dontCrash = false;
};
