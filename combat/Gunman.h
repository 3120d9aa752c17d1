#pragma once
#include "platform/core/Behaviour.h"

class Unit;

// Stand-in: an armed enemy that only stands and counts as alive; it neither moves nor fights
// yet. A gunman released from a crashed car plays its jump and lands; squads to join come
// with the fights.
class Gunman : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    bool Alive() const { return m_alive; }

    // The bare-hand animation set, then the stand-up jump ("Standing").
    void PlayJumpAnim();
    // Landed: its collider stops being a trigger and its animator is rebound 0.3 s later.
    void JoinSquad();
    void RebingAnim();

    Ref<Unit> m_unit;  // none until gunmen fight
    bool m_alive = true;
};
