#include "combat/BossBase.h"

void BossBase::Reflect(ClassBuilder& r) {
    GangBase::Reflect(r);
    r.Field("m_needFollowersForWin", &BossBase::m_needFollowersForWin);
}
