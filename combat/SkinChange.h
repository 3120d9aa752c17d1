#pragma once
#include "combat/Skin.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

// What a character holds: the models of a skin (a shop skin, or the pistol or rifle) attached
// to its two attachment points, the weapon type they make, and the muzzle bullets leave from.
class SkinChange : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    // Skin skinNum of the registry's melee list (isMelee) or gun list: its models replace the
    // held ones and its weapon type becomes the character's.
    void SetSkin(int skinNum, bool isMelee);
    // The template for the first (isFirst, which also reports the entry's weapon type) or the
    // second attachment point; null when the entry has none or there is no such entry.
    GameObject* GetSkin(int index, bool isFirst, bool isMelee, Skin::WeaponType& weaponType) const;
    // rifle and pistol take the gun skins 1 and 0; any other type changes nothing.
    void SetWeapon(Skin::WeaponType weaponType);
    void SetPistolWeapon() { SetSkin(0, false); }
    void SetRifleWeapon() { SetSkin(1, false); }
    // The player's chosen melee skin.
    void SetWeapon();
    // Bare hands: the held models go.
    void SetNoWeapon();
    // The held models fall to the ground and stay in the level; bare hands.
    void SetDropWeapon();
    void AddRigidbody(GameObject* skin);
    Ref<GameObject> GetWeaponShotPoint() const { return m_shotPoint; }
    Skin::WeaponType GetWeaponType() const { return m_weaponType; }

    Skin::WeaponType m_weaponType = Skin::WeaponType::hand;
    Ref<Transform> m_root;   // editor: first attachment point (the right hand)
    Ref<Transform> m_root2;  // editor: second attachment point
    Ref<GameObject> m_skin;
    Ref<GameObject> m_skin2;
    Ref<GameObject> m_shotPoint;

private:
    // Clones `templ` onto `root` (this object when the root is missing); its muzzle becomes the shot point.
    GameObject* Attach(const GameObject* templ, Transform* root, const Quaternion& rotation);
};
