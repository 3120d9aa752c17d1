#include "level/DayNightMatSwitch.h"

void DayNightMatSwitch::Reflect(ClassBuilder& r) { r.Method("ChangeShader", &DayNightMatSwitch::ChangeShader); }

void DayNightMatSwitch::ChangeShader() { ++m_changeCount; }
