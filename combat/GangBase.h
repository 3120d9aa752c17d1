#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Vector3.h"

class ContentCheck;
class Follower;
class Gunman;

// The final fight's arena: after the last stage every gunman of the base is matched with a
// crowd member and the two sides fight, driven every physics step, until one side is gone.
// The level is won when the last gunman dies (the gunman tells the level), lost when the
// crowd is gone. BossBase and GandBaseDecor derive from it.
class GangBase : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const GangBase& gang, ContentCheck& check);
    // The fight is against m_Gunmans (the boss arena and the approach have none of their own).
    virtual bool NeedsGunmen() const { return true; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    virtual void Init(GameObject* FollowerBase, float delayToFight);
    virtual bool CanFollowersWin();
    virtual int GunMansAlive();
    virtual int FollowersAlive();
    virtual Follower* GetNearestFollower(const GameObject* sender);
    virtual GameObject* GetBoss();  // none here; the boss arena answers with its boss
    virtual Vector3 CenterGunmansPos();

    void SetGangBase();
    void SetFollowerBase(GameObject* followerBase);
    Follower* GetEmptyFollower(GameObject* FollowerBase);
    void StartFight(GameObject* FollowerBase);
    Gunman* GetNearestGunman(const GameObject* sender);

    std::vector<Ref<Gunman>> m_Gunmans;  // editor: the gunmen of the base
    Ref<GameObject> m_FollowerBase;
    std::vector<Ref<Follower>> m_followers;  // the crowd members taking part
    std::vector<Ref<Gunman>> m_gunmans;      // copy of m_Gunmans
    bool m_StartAction = false;
    int m_followerAmount = 0;
};
