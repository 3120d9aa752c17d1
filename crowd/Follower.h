#pragma once
#include <string>

#include "combat/Skin.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

class Animator;
class CapsuleCollider;
class HealthBarImg;
class Material;
class Renderer;
class Rigidbody;
class SkinChange;
class Unit;

// One person of the player's crowd, or one waiting to join it. The level controller walks
// it every frame (Move / IdleMove); a gang fight drives its fight steps through Action()
// every physics step; contacts with "Kill" objects end it.
class Follower : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Awake() override;
    void OnEnable() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    void OnTriggerEnter(Collider* other) override;

    bool Alive() const { return m_alive; }
    bool m_IsClimbed() const { return m_climbedTheRope; }
    bool m_CanFight() const { return !m_cantMove && !m_startFight; }

    // Joining.
    void InvokeJoinCrowd(float delay);  // collider on, joined look, "JoinCrowd" after delay
    void JoinCrowd();                   // Init(), then into the crowd
    void Init();                        // become a crowd member; the bar follows 1 s later
    void InitHB();
    void UpdateHealthBar(float hpFactor);

    // Weapons and looks.
    void SetWeapon(Skin::WeaponType weaponType, bool saveWeapon);  // saveWeapon: later levels get it too
    void SetWeapon();                                              // the player's chosen melee skin
    bool IsHaveGun() const;
    void SetAnimatorOverride(Skin::WeaponType weaponType);
    void SetJoinedMaterial();

    // Crowd movement, every frame from the level controller.
    bool CanLookAtTarget() const;
    void Move(const Vector3& moveTo, bool lookAtTarget);  // the stick is held
    // The same, with the crowd's front member as the crowd step found it (see
    // LevelController::FrontFollower); one that left the crowd meanwhile is found again.
    void Move(const Vector3& moveTo, bool lookAtTarget, const Follower* front);
    void IdleMove();                                      // the stick is released

    // The gang fight.
    void Init(GameObject* contender);  // committed to fight this gunman
    void Action();                     // one fight step, every physics step
    void Move(const Vector3& target);  // walk to a formation slot before the fight
    void Move();                       // fight step: chase the contender
    void StartFighting();              // fight step: melee
    void Shoot();                      // fight step: shooting
    void Win();                        // fight step: the win pose, once
    void StartFight() { m_startFight = true; }
    void StopFighting() { m_startFight = false; }
    void StopFight();  // the fight routine's stop callback
    void Stop();       // the fight was won: stand still

    void Die();
    void DieFx();
    void ResetAnim();
    void PlayMoveAnim();
    void PlayRopeAnim();
    void IsClimbed() { m_climbedTheRope = true; }
    Unit* GetUnit() const;
    void SetKinematicObj();
    float DistToContenter() const;  // 99 without a contender
    void Rotation(const Vector3& target);
    Coroutine TriggerAnim(float delayApply, std::string trigger, float canRepeate);

    Ref<Animator> m_animator;
    Ref<Rigidbody> m_rb;
    bool m_idleMove = true;
    bool m_startMove = false;
    bool m_cantMove = false;
    Ref<Renderer> m_skinnedMeshRenderer;  // editor
    Ref<Material> m_StartMateril;         // editor
    Ref<Material> m_JoinedMaterial;       // editor
    bool m_isInCrowd = false;
    bool m_startFight = false;
    bool m_alive = true;
    Ref<Unit> m_contender;
    Ref<Unit> m_unit;
    Ref<SkinChange> m_skin;
    bool m_winAnim = false;
    bool m_wasDropKick = false;
    bool m_dropKickRandom = false;
    bool m_resetAnim = true;
    void (Follower::*m_actionState)() = nullptr;
    LayerMask layerMask;
    Ref<HealthBarImg> m_healthBar;
    float m_healthBarYOffset = 0.0f;  // editor; 0 is taken as 2.5
    CoroutineHandle Fight;
    bool m_climbedTheRope = false;
    bool m_collisionSender = false;

private:
    Ref<CapsuleCollider> m_collider;
    // The contact rule shared by contact begin and while touching.
    void CheckCollisionSender(GameObject* other);
    // A "Kill" object touched this member.
    void KilledBy(GameObject* killer);
    Vector3 LeaderPosition() const;
    // The bar as InitHB makes it, under `parent`.
    void CreateHealthBar(Transform* parent);
    void StartFightRoutine(bool isShooting);
    void SetAnimBool(const char* name, bool value);
};
