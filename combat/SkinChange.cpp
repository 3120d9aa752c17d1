/*
 * Swaps the models in a character's hands and keeps the weapon type and muzzle in step with them.
 * SetSkin() clears the old models, looks up both templates with GetSkin() and clones them with
 * Attach(), which also picks up the muzzle. SetDropWeapon() instead lets go of the models: they
 * get a body and a collider and move under the level. Fighters read the weapon type to choose
 * their steps, so a change of models has to come before that choice.
 */
#include "combat/SkinChange.h"

#include "combat/SkinWeapon.h"
#include "game/AssetCointainer.h"
#include "level/LevelController.h"
#include "platform/core/Debug.h"
#include "platform/physics/Rigidbody.h"
#include "progress/Stats.h"

namespace {
constexpr float kHeldScale = 0.7f;
}  // namespace

void SkinChange::Reflect(ClassBuilder& r) {
    r.Field("m_weaponType", &SkinChange::m_weaponType);
    r.Field("m_root", &SkinChange::m_root);
    r.Field("m_root2", &SkinChange::m_root2);
}

GameObject* SkinChange::GetSkin(int index, bool isFirst, bool isMelee, Skin::WeaponType& weaponType) const {
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!assets) return nullptr;
    const std::vector<Skin>& list = isMelee ? assets->m_skins : assets->m_gunSkins;
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Debug::LogError("SkinChange: no skin " + std::to_string(index) + " in the registry's " + (isMelee ? "m_skins" : "m_gunSkins") +
                        " (" + std::to_string(list.size()) + " entries)");
        return nullptr;
    }
    const Skin& skin = list[static_cast<size_t>(index)];
    // The second template never decides the weapon type; SetSkin() passes a throwaway variable for
    // it.
    if (isFirst) weaponType = skin.weaponType;
    return (isFirst ? skin.skinPrefab : skin.skinPrefab2).get();
}

GameObject* SkinChange::Attach(const GameObject* templ, Transform* root, const Quaternion& rotation) {
    Transform* parent = root ? root : transform();
    GameObject* model = Object::Instantiate(templ, Vector3::zero, rotation, parent);
    if (!model) return nullptr;
    model->transform()->SetLocalPosition(Vector3::zero);
    model->transform()->SetLocalScale(Vector3::one * kHeldScale);
    // The second model is attached last, so if both carry a SkinWeapon, its muzzle is the one
    // kept.
    if (const SkinWeapon* weapon = model->GetComponent<SkinWeapon>()) m_shotPoint = weapon->m_shotPoint;
    return model;
}

void SkinChange::SetSkin(int skinNum, bool isMelee) {
    Quaternion r1 = Quaternion::identity;
    Quaternion r2 = Quaternion::identity;
    // The attachment point's rotation is used just when a model is being replaced; a first model
    // starts from identity.
    if (m_skin) {
        if (m_root) r1 = m_root->rotation();
        Object::Destroy(m_skin.get());
    }
    if (m_skin2) {
        if (m_root2) r2 = m_root2->rotation();
        Object::Destroy(m_skin2.get());
    }
    m_skin = nullptr;
    m_skin2 = nullptr;
    m_shotPoint = nullptr;
    if (const GameObject* first = GetSkin(skinNum, true, isMelee, m_weaponType)) m_skin = Ref<GameObject>(Attach(first, m_root.get(), r1));
    Skin::WeaponType unused = m_weaponType;
    if (const GameObject* second = GetSkin(skinNum, false, isMelee, unused)) m_skin2 = Ref<GameObject>(Attach(second, m_root2.get(), r2));
    // Guns and the second shop skin are modelled to sit straight in the hand.
    if (!isMelee || skinNum == 1) {
        if (m_skin) m_skin->transform()->SetLocalRotation(Quaternion::identity);
        if (m_skin2) m_skin2->transform()->SetLocalRotation(Quaternion::identity);
    }
}

void SkinChange::SetWeapon(Skin::WeaponType weaponType) {
    if (weaponType == Skin::WeaponType::rifle)
        SetRifleWeapon();
    else if (weaponType == Skin::WeaponType::pistol)
        SetPistolWeapon();
}

void SkinChange::SetWeapon() { SetSkin(Stats::Instance().Skin(), true); }

void SkinChange::SetNoWeapon() {
    m_weaponType = Skin::WeaponType::hand;
    if (m_skin) Object::Destroy(m_skin.get());
    if (m_skin2) Object::Destroy(m_skin2.get());
    m_shotPoint = nullptr;
}

void SkinChange::AddRigidbody(GameObject* skin) {
    // A model that already has a body was dropped before and is left alone.
    if (!skin || skin->GetComponent<Rigidbody>()) return;
    skin->AddComponent<Rigidbody>()->SetDrag(1.0f);
    if (SkinWeapon* weapon = skin->GetComponent<SkinWeapon>()) weapon->AddCollider();
    // The true keeps the world pose, so the model falls from where the hand held it.
    if (LevelController* level = LevelController::Current()) skin->transform()->SetParent(level->transform(), true);
}

void SkinChange::SetDropWeapon() {
    if (m_skin) AddRigidbody(m_skin.get());
    if (m_skin2) AddRigidbody(m_skin2.get());
    // Forgetting the models leaves them to the level: a later SetSkin() would otherwise destroy
    // them on the ground.
    m_skin = nullptr;
    m_skin2 = nullptr;
    m_shotPoint = nullptr;
    m_weaponType = Skin::WeaponType::hand;
}
