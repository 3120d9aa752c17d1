#pragma once
#include "combat/GangBase.h"

// Stand-in: the approach for crowds without guns only remembers the base it wraps and the
// crowd; it brings nobody together and starts no fight yet.
class GandBaseDecor : public GangBase {
public:
    static void Reflect(ClassBuilder& r);

    void Init(GameObject* FollowerBase, float delayToFight) override;
    int GunMansAlive() override;

    Ref<GangBase> m_wrapped;  // the real base
    Ref<GameObject> m_followerBase;
    float m_delay = 0.0f;
};
