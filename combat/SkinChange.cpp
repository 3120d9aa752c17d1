#include "combat/SkinChange.h"

#include "game/AssetCointainer.h"
#include "progress/Stats.h"

void SkinChange::Reflect(ClassBuilder& r) {
    r.Field("m_weaponType", &SkinChange::m_weaponType);
    r.Field("m_root", &SkinChange::m_root);
    r.Field("m_root2", &SkinChange::m_root2);
}

void SkinChange::SetSkin(int skinNum, bool isMelee) {
    m_skinNum = skinNum;
    m_isMelee = isMelee;
    // The weapon type comes from the registry's record when there is one; without a
    // registry the gun list's fixed order still tells pistol from rifle.
    if (const AssetCointainer* assets = AssetCointainer::Instance()) {
        const std::vector<Skin>& list = isMelee ? assets->m_skins : assets->m_gunSkins;
        if (skinNum >= 0 && skinNum < static_cast<int>(list.size())) {
            m_weaponType = list[static_cast<size_t>(skinNum)].weaponType;
            return;
        }
    }
    if (!isMelee) m_weaponType = skinNum == 1 ? Skin::WeaponType::rifle : Skin::WeaponType::pistol;
}

void SkinChange::SetWeapon(Skin::WeaponType weaponType) {
    if (weaponType == Skin::WeaponType::rifle)
        SetSkin(1, false);
    else if (weaponType == Skin::WeaponType::pistol)
        SetSkin(0, false);
}

void SkinChange::SetWeapon() { SetSkin(Stats::Instance().Skin(), true); }
