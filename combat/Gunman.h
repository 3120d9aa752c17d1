#pragma once
#include "platform/core/Behaviour.h"

class Unit;

// Stand-in: an armed enemy that only stands and counts as alive; it neither moves nor fights yet.
class Gunman : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    bool Alive() const { return m_alive; }

    Ref<Unit> m_unit;  // none until gunmen fight
    bool m_alive = true;
};
