/*
 * Registers the fields of a skin entry by name and names the weapon types; those numbers have to
 * match the enum.
 */
#include "combat/Skin.h"

void Skin::Reflect(ClassBuilder& r) {
    r.Field("skinPrefab", &Skin::skinPrefab);
    r.Field("skinPrefab2", &Skin::skinPrefab2);
    r.Field("skinForStore", &Skin::skinForStore);
    r.Field("weaponType", &Skin::weaponType);
}

const EnumNameTable& ReflectEnum(Skin::WeaponType) {
    static const EnumNameTable names{{"hand", 0}, {"melle", 1}, {"pistol", 2}, {"rifle", 3}};
    return names;
}
