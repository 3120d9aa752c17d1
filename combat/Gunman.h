#pragma once
#include <string>
#include <vector>

#include "combat/Skin.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

class CapsuleCollider;
class ContentCheck;
class Follower;
class GungmanAnim;
class HealthBarImg;
class Rigidbody;
class SkinChange;
class SquadBase;
class Unit;

// The enemy: a man of a squad on the way, or of the gang waiting at the end of a level. In a
// squad a Puncher role drives him; at the gang base the base drives his fight steps through
// Action() every physics step: chase, melee, shooting, the win pose.
class Gunman : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const Gunman& gunman, ContentCheck& check);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;

    bool Alive() const { return m_alive; }

    // Weapons: rifle and pistol take the gun models; bare hands drop them when forced, else
    // take the player's chosen melee skin.
    void InitType(Skin::WeaponType weaponType, bool forced);
    void InitWeapon();
    void SetAnimatorOverride(Skin::WeaponType weaponType);
    void SetSquadBase(SquadBase* squadBase);
    void UpdateHealthBar(float hpFactor);
    float DistToContenter() const;  // 99 without a contender

    // The gang fight.
    void InitGunman(Follower* contender);  // null: more gunmen than crowd members
    void Action();
    void Move();
    void StartFight();
    void Shoot();
    void Win();
    void Move(const Vector3& target);  // towards a meeting point before the fight
    void StopFight();                  // the fight routine's stop callback

    void Die();
    void DieAsPuncher();  // his squad role died: only the level's win check is left
    void DieFx();
    void InvokeJoinSquad(float delay);
    void JoinSquad();
    void RebingAnim();
    void PlayJumpAnim();
    Coroutine TriggerAnim(float delayApply, std::string trigger, float canRepeate);
    Unit* GetUnit() const;

    Ref<GungmanAnim> m_gungmanAnim;  // editor
    Ref<Rigidbody> m_rb;             // editor
    Ref<Unit> m_contender;
    Ref<Unit> m_unit;
    void (Gunman::*m_actionState)() = nullptr;
    bool m_alive = true;
    bool m_winAnim = false;
    bool m_wasDropKick = false;
    bool m_dropKickRandom = false;
    Ref<HealthBarImg> m_healthBar;
    float m_healthBarYOffset = 0.0f;  // editor; 0 is taken as 2.5
    CoroutineHandle Fight;
    Ref<SkinChange> m_skin;
    bool m_collisionSender = false;
    Ref<SquadBase> m_squadBase;

private:
    void CreateHealthBar(Transform* parent);
    void CheckCollisionSender(GameObject* other);
    void StartFightRoutine(bool isShooting);
    void StepTowards(const Vector3& target);
    Skin::WeaponType SkinWeapon() const;
    bool SkinHasGun() const;
    Ref<CapsuleCollider> m_collider;
};
