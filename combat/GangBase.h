#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Vector3.h"

class Follower;
class Gunman;

// Stand-in: the final-fight arena counts its living gunmen, but Init starts no fight, so the
// final fight is never won yet.
class GangBase : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    virtual void Init(GameObject* FollowerBase, float delayToFight);
    virtual int GunMansAlive();
    virtual Gunman* GetNearestGunman(const GameObject* sender);

    std::vector<Ref<Gunman>> m_Gunmans;  // the gunmen of the base
    Ref<GameObject> m_FollowerBase;
    bool m_StartAction = false;
};
