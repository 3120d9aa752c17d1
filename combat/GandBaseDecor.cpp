#include "combat/GandBaseDecor.h"

void GandBaseDecor::Reflect(ClassBuilder& r) { GangBase::Reflect(r); }

void GandBaseDecor::Init(GameObject* FollowerBase, float delayToFight) {
    m_followerBase = Ref<GameObject>(FollowerBase);
    m_delay = delayToFight;
}

int GandBaseDecor::GunMansAlive() { return m_wrapped ? m_wrapped->GunMansAlive() : 0; }
