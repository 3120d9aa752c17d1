/*
 * Shows the model of the chosen gun, turns it, and on the first trigger contact gives that gun to
 * each crowd member, then plays the feedback and removes itself. m_collected is set before
 * anything else, so later contacts do nothing.
 */
#include "combat/CollectWeapon.h"

#include <string>
#include <vector>

#include "crowd/Follower.h"
#include "level/LevelController.h"
#include "platform/content/ContentCheck.h"
#include "platform/time/Time.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"

void CollectWeapon::Reflect(ClassBuilder& r) {
    r.Field("m_weaponType", &CollectWeapon::m_weaponType);
    r.Field("m_pistol", &CollectWeapon::m_pistol);
    r.Field("m_rifle", &CollectWeapon::m_rifle);
    r.Field("m_rotateSpeed", &CollectWeapon::m_rotateSpeed);
    r.Check(&CollectWeapon::CheckContent);
}

void CollectWeapon::CheckContent(const CollectWeapon& pickup, ContentCheck& check) {
    if (!Skin::IsHaveGun(pickup.m_weaponType)) check.Fail("m_weaponType", "a pickup arms the crowd with a gun: pistol or rifle");
}

void CollectWeapon::Awake() {
    if (m_pistol) m_pistol->SetActive(m_weaponType == Skin::WeaponType::pistol);
    if (m_rifle) m_rifle->SetActive(m_weaponType == Skin::WeaponType::rifle);
}

void CollectWeapon::Update() {
    // Scaled by the frame time: at 100 degrees per second a full turn takes 3.6 s at any frame
    // rate.
    transform()->Rotate(Vector3(0.0f, m_rotateSpeed * Time::deltaTime(), 0.0f));
}

void CollectWeapon::OnTriggerEnter(Collider*) {
    if (m_collected) return;  // two arrivals in one step arm the crowd once
    m_collected = true;
    // Walks a copy of the crowd list, so the loop stays valid should SetWeapon change the
    // original.
    for (const Ref<Follower>& member : std::vector<Ref<Follower>>(LevelController::GetFolowers()))
        if (member) member->SetWeapon(m_weaponType, true);
    Vibro::Medium();
    SoundsMan::Play("weapon_collect", 0.0f);
    Object::Destroy(gameObject());
}
