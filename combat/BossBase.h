#pragma once
#include "combat/GangBase.h"

// Stand-in: a boss arena without a boss; it only sizes the crowd of the final stage.
class BossBase : public GangBase {
public:
    static void Reflect(ClassBuilder& r);

    int GunMansAlive() override { return m_needFollowersForWin; }

    int m_needFollowersForWin = 0;
};
