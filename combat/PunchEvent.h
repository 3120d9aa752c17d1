#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// On an animated character model: the receiver of the punch and shot events of its clips.
// Punches make a fight sound and a light buzz, except right after a shot sound, and tell an
// IPunchListener above the model (the boss) that a blow landed; shots make the shot sound.
class PunchEvent : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void FightFx();
    void PistolShootFx();
    void RifleShootFx();

    // Game-clock time of the last shot sound, shared by every character.
    static inline float m_curTime = 0.0f;
    static void Reset() { m_curTime = 0.0f; }

private:
    void ShotFx(float quietSeconds);
};
