#pragma once
#include "platform/core/ClassInfo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// One entry of the registry's skin lists: what a character holds and which weapon that is
// (SkinChange attaches the models).
struct Skin {
    enum class WeaponType { hand = 0, melle = 1, pistol = 2, rifle = 3 };

    Ref<GameObject> skinPrefab;    // model at the first attachment point, may be empty
    Ref<GameObject> skinPrefab2;   // model at the second attachment point, may be empty
    Ref<GameObject> skinForStore;  // shown in the skin shop
    WeaponType weaponType = WeaponType::hand;

    // "Gun" everywhere in the game means pistol or rifle.
    static bool IsHaveGun(WeaponType weaponType) {
        return weaponType == WeaponType::pistol || weaponType == WeaponType::rifle;
    }

    static void Reflect(ClassBuilder& r);
};

const EnumNameTable& ReflectEnum(Skin::WeaponType);
