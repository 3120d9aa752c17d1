#pragma once
#include "combat/Skin.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

class ContentCheck;

// A gun lying in the level, turning slowly: whatever walks into it arms the whole crowd with
// it, and the crowd keeps that gun in later levels.
class CollectWeapon : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const CollectWeapon& pickup, ContentCheck& check);

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;

    Skin::WeaponType m_weaponType = Skin::WeaponType::pistol;  // editor: pistol or rifle
    Ref<GameObject> m_pistol;                                  // editor: display models
    Ref<GameObject> m_rifle;
    float m_rotateSpeed = 100.0f;  // degrees per second

private:
    bool m_collected = false;
};
