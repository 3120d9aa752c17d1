#pragma once
#include <vector>

#include "combat/GangBase.h"

class Boss;
class Fighter;

// The arena of a boss level: one Boss instead of gunmen. When the final fight starts every
// crowd member gets a Puncher role and runs at the boss; the level is won when the boss
// dies. Gunmen that die here never win the level: the arena counts the crowd it plans for.
class BossBase : public GangBase {
public:
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const BossBase& arena, ContentCheck& check);
    bool NeedsGunmen() const override { return false; }

    void FixedUpdate() override;

    void Init(GameObject* FollowerBase, float delayToFight) override;
    bool CanFollowersWin() override;
    int GunMansAlive() override { return m_needFollowersForWin; }
    int FollowersAlive() override;
    Follower* GetNearestFollower(const GameObject* sender) override;
    GameObject* GetBoss() override;
    Vector3 CenterGunmansPos() override;
    void StartFight();

    Ref<Boss> m_boss;               // editor
    int m_needFollowersForWin = 0;  // editor: the crowd the last stage plans for
    bool m_StartFight = false;
    std::vector<Ref<Fighter>> m_fighters;  // the boss first, then one role per crowd member

private:
    std::vector<Ref<Fighter>> m_stepped;  // reused: the fighters of one step
};
