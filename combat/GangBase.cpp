#include "combat/GangBase.h"

#include "combat/Gunman.h"

void GangBase::Reflect(ClassBuilder& r) { r.Field("m_Gunmans", &GangBase::m_Gunmans); }

void GangBase::Init(GameObject* FollowerBase, float) { m_FollowerBase = Ref<GameObject>(FollowerBase); }

int GangBase::GunMansAlive() {
    int alive = 0;
    for (const Ref<Gunman>& g : m_Gunmans)
        if (g && g->Alive()) ++alive;
    return alive;
}

Gunman* GangBase::GetNearestGunman(const GameObject*) { return nullptr; }
