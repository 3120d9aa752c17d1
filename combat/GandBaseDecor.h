#pragma once
#include <vector>

#include "combat/GangBase.h"

// The approach before a final fight without guns: added at run time to the level
// controller's object around the real base. Both sides walk to a line of five meeting
// points at 60 % of the way from the crowd to the gunmen; when the first unit arrives the
// real base starts the fight.
class GandBaseDecor : public GangBase {
public:
    static void Reflect(ClassBuilder& r);
    bool NeedsGunmen() const override { return false; }  // they are the wrapped base's

    void FixedUpdate() override;

    void Init(GameObject* FollowerBase, float delayToFight) override;
    int GunMansAlive() override;
    void DisperseFollowers(GameObject* FollowerBase);
    void WrappedInit();
    // The meeting point of the i-th unit, nearest first: 0..4, then 1, then 0 for the rest.
    static int PointIndex(int i);

    Ref<GangBase> m_wrapped;  // the real base
    Ref<GameObject> m_followerBase;
    float m_delay = 0.0f;
    Vector3 m_gunmansCenter;
    Vector3 m_followersCenter;
    std::vector<Ref<GameObject>> m_childs;  // the meeting points
    std::vector<Ref<Gunman>> m_gunmans;     // the wrapped base's gunmen
    bool m_move = false;
    int m_moveindex = 0;
    Ref<GameObject> m_cnterPos;  // the line of meeting points

private:
    // The ground point of meeting point `index` at the height of `position`.
    Vector3 Goal(int index, const Vector3& position) const;
    int NearestPoint(const Vector3& position) const;
};
