#pragma once
#include "platform/core/Behaviour.h"

// Stand-in: the ramp height probe; the registry only holds a template of it and nothing measures yet.
class LineHeight : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
};
