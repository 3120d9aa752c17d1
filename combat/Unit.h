#pragma once
#include <functional>

#include "combat/Skin.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

class Boss;
class Follower;
class Gunman;

// The combat record of one fighter (crowd member, gunman or boss): hit points, damage per
// weapon, the opponent, and the fight routine that deals damage over time, blow by blow in
// melee or bullet by bullet when shooting. Added at run time by the fighter that owns it.
class Unit : public Behaviour {
public:
    enum class Type { follower = 0, gunman = 1, boss = 2 };

    static void Reflect(ClassBuilder& r);

    // Sets the type, the death callback and that type's hit points and damages; the owner
    // is that type's component on the same object.
    void Init(std::function<void()> die, Type type);
    void SetWeapon(Skin::WeaponType weaponType) { m_weaponType = weaponType; }
    // Damage of the current weapon: fight for hand and melee, else the gun's.
    float Damage() const;
    // True when the unit is finished: the blow reached its remaining hit points (the owner's
    // death runs, the points stay), or the unit's object is no longer active. GetDamage(0)
    // is the liveness probe.
    bool GetDamage(float damage);
    bool BulletHit(float damage) { return GetDamage(damage); }
    // Ends the running fight routine at its next step and stops this component's routines.
    void StopFight();
    // The opponent exists and is active in the scene.
    bool IsHaveContender() const;
    Transform* GetContenterTransform() const;

    // The fight routine, started by the caller on its own component (it dies with the
    // caller) with the handle kept: a melee blow every 0.1 s (half the fight damage per
    // second), or a bullet every 0.6 s carrying the full weapon damage. `thisUnit` is the
    // unit itself; `weapon` is the shot point bullets leave from.
    static Coroutine Fight(Ref<Unit> contender, Ref<Unit> thisUnit, std::function<void()> StopFight, bool isShooting,
                           Ref<GameObject> weapon);
    // One bullet from the weapon's position, level at its height, towards the target.
    void BulletShot(const Vector3& target, GameObject* weapon, float damage);

    Type m_type = Type::follower;
    Skin::WeaponType m_weaponType = Skin::WeaponType::hand;
    float m_hpMaxAmount = 100.0f;
    float m_hpAmount = 100.0f;
    float m_damageFight = 100.0f;
    float m_damagePistol = 100.0f;
    float m_damageRifle = 100.0f;
    std::function<void()> m_Die;
    std::function<void()> m_Stopfight;  // of the routine last started; its bullets carry it
    Ref<Follower> m_follower;
    Ref<Gunman> m_gunman;
    Ref<Boss> m_boss;
    Ref<Unit> m_contender;
    bool m_isFighting = false;

private:
    void ReportHealth() const;
};

const EnumNameTable& ReflectEnum(Unit::Type);
