#pragma once
#include <functional>

#include "combat/Skin.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

class Follower;

// The combat record of one fighter. For now: type, weapon, hit points and damages, the
// opponent and the fighting flag; the fight routine only keeps running, it deals no damage.
class Unit : public Behaviour {
public:
    enum class Type { follower = 0, gunman = 1, boss = 2 };

    static void Reflect(ClassBuilder& r);

    // Sets the type, the death callback and that type's hit points and damages.
    void Init(std::function<void()> die, Type type);
    void SetWeapon(Skin::WeaponType weaponType) { m_weaponType = weaponType; }
    // Damage of the current weapon: fight for hand and melee, else the gun's.
    float Damage() const;
    // Ends the running fight routine at its next step.
    void StopFight();
    // The opponent exists and is active in the scene.
    bool IsHaveContender() const;
    Transform* GetContenterTransform() const;

    // The fight routine, started by the caller on its own component. For now it records
    // the opponent and the stop callback and idles until m_isFighting is cleared.
    static Coroutine Fight(Ref<Unit> contender, Ref<Unit> thisUnit, std::function<void()> StopFight, bool isShooting,
                           Ref<GameObject> weapon);

    Type m_type = Type::follower;
    Skin::WeaponType m_weaponType = Skin::WeaponType::hand;
    float m_hpMaxAmount = 100.0f;
    float m_hpAmount = 100.0f;
    float m_damageFight = 100.0f;
    float m_damagePistol = 100.0f;
    float m_damageRifle = 100.0f;
    std::function<void()> m_Die;
    std::function<void()> m_Stopfight;
    Ref<Follower> m_follower;
    Ref<Unit> m_contender;
    bool m_isFighting = false;
};

const EnumNameTable& ReflectEnum(Unit::Type);
