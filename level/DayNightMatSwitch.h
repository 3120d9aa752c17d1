#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// Puts the day or night material and shader on an object's models. For now ChangeShader()
// changes nothing: every level looks like a day level.
class DayNightMatSwitch : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void ChangeShader();

    int m_changeCount = 0;  // how often ChangeShader ran
};
