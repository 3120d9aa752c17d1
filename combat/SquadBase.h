#pragma once
#include <vector>

#include "combat/Skin.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Event.h"

class Fighter;
class Gunman;

// A small squad of enemies (its Gunman children) standing in the crowd's way. Members that
// come within reach of the crowd get a Puncher role, and once the squad is engaged every
// crowd member is matched with the nearest squad member; they fight until the squad is
// gone. Touching the stick dissolves the fight; the start of the final fight ends the squad.
class SquadBase : public Behaviour {
public:
    using DieEvent = Event<>;

    static void Reflect(ClassBuilder& r);

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

    void JoystickPressed() { Reset(); }
    void OnFinish() { KillAllMovement(); }
    void KillAllMovement();
    // A squad member died (as a fighter, or passed by the crowd): the fight re-forms or is won.
    void Die(Gunman* gunman);
    // A released gunman joins this squad.
    void AddGunman(Gunman* gunman);
    bool IsEnemyEmpty() const { return m_enemyList.empty(); }
    // The squad stood in the way and every member of it has been beaten.
    bool IsBeaten() const { return m_started && m_enemyList.empty(); }
    // Distance from sender to the nearest member, alive or not; 1000 without members.
    float DistanceToNearestGunman(const GameObject* sender) const;
    // senderIsFollower: the nearest living squad member, else the nearest living crowd member.
    GameObject* GetNearestContender(const GameObject* sender, bool senderIsFollower) const;
    void InitFight(bool isShooting, bool forced);
    void Reset();

    std::vector<Ref<Fighter>> m_fighters;  // every role of the current fight, both sides
    std::vector<Ref<Gunman>> m_enemyList;
    Skin::WeaponType m_baseWeaponType = Skin::WeaponType::hand;  // editor
    float m_distanceToFight = 6.0f;                              // editor
    float m_distanceToShoot = 12.0f;                             // editor
    bool m_isShooting = false;
    bool m_StartFight = false;

    // Raised whenever a squad's member list becomes empty.
    static inline DieEvent m_DieEvent;

private:
    void MeleeMatch(Gunman* member, GameObject* leader);
    void RangeMatch(Gunman* member, GameObject* leader);
    void AddFighter(Fighter* fighter);
    bool HasFighter(const Fighter* fighter) const;

    bool m_started = false;                // the members were collected on the first frame
    std::vector<Ref<Fighter>> m_stepped;   // reused: the fighters of one step
};
