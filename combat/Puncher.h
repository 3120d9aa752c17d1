#pragma once
#include <string>

#include "combat/Fighter.h"
#include "combat/Skin.h"
#include "platform/core/ClassInfo.h"

class SkinChange;
class SquadBase;

// The fighting role added at run time to an object that already carries a Unit, and
// removed again when its fight is over. It serves four situations: both sides of a squad
// fight (Init(fighter, isShooting)), crowd members against the boss (Init(), the boss
// becomes the contender in Action()), and crowd members smashing a destructible object
// (InitVandal(obj), step Vandal()). The member's own crowd and idle steps keep running.
class Puncher : public Fighter {
public:
    static void Reflect(ClassBuilder& r);

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;

    bool Alive() const override { return m_alive; }
    void Reset() override;  // stops its routines and removes the role
    void Init() override;   // boss fight
    void Action() override;
    void Die() override;
    void Move() override;
    void Rotation(const Vector3& target) override;
    void StartFight() override;
    void Win() override;

    void Init(GameObject* fighter, bool isShooting);  // squad fight; isShooting is not used
    void InitVandal(GameObject* obj);                 // once only; blocks every later Init
    void InitType(Skin::WeaponType weaponType);
    void SetAnimatorOverride(Skin::WeaponType weaponType);
    void Shoot();
    void Vandal();
    void StopFight();    // the fight routine's stop callback
    void StopFighting();  // a squad member without a gun gives up while the stick is held
    void VandalDamage();
    void VandalWin();
    void DieFx();
    void SetKinematicObj(GameObject* go);
    Coroutine TriggerAnim(float delayApply, std::string trigger, float canRepeate);

    bool m_winAnim = false;
    bool m_wasDropKick = false;
    bool m_squadFight = false;
    float m_rndSpeedCef = 1.0f;
    bool m_setDamage = false;
    Ref<Unit> m_unit;
    CoroutineHandle Fight;
    bool m_isFollower = false;
    bool m_isShooting = false;
    Ref<SkinChange> m_skin;
    Ref<SquadBase> m_squadBase;
    bool m_init = false;
    bool m_isHaveGun = false;
    bool m_collisionSender = false;
    void (Puncher::*m_actionState)() = nullptr;

private:
    bool SkinHasGun() const;
    Skin::WeaponType SkinWeapon() const;
    // The stick is held outside the final fight: the player is steering the crowd.
    static bool PlayerSteers();
    float DistanceToContender() const;
    void ApproachContender(float speed);
    void StartFightRoutine(bool isShooting);
    void StopRoutine();
    void ResetAnim();
    void StartDropKick();
    void CheckCollisionSender(GameObject* other);
    // The steps shared by the squad and boss initialisations.
    void InitCommon(bool setKinematic);

    bool m_chased = false;  // the chase speed has been drawn since the last Init
};
