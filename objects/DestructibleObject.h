#pragma once
#include "platform/core/Behaviour.h"

// Stand-in: a breakable prop that only marks its object for the level's list; nothing breaks it yet.
class DestructibleObject : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
};
