#pragma once
#include "combat/Skin.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

// What a character holds. For now it only records the current skin and weapon type; no
// models are attached, so there is no shot point.
class SkinChange : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    // Skin skinNum of the registry's melee list (isMelee) or gun list; records its weapon type.
    void SetSkin(int skinNum, bool isMelee);
    // rifle and pistol take the gun skins 1 and 0; any other type changes nothing.
    void SetWeapon(Skin::WeaponType weaponType);
    // The player's chosen melee skin.
    void SetWeapon();
    Ref<GameObject> GetWeaponShotPoint() const { return m_shotPoint; }
    Skin::WeaponType GetWeaponType() const { return m_weaponType; }

    Skin::WeaponType m_weaponType = Skin::WeaponType::hand;
    Ref<Transform> m_root;
    Ref<Transform> m_root2;
    Ref<GameObject> m_skin;
    Ref<GameObject> m_skin2;
    Ref<GameObject> m_shotPoint;
    int m_skinNum = -1;     // last skin set, -1 before any
    bool m_isMelee = true;  // from which list it came
};
