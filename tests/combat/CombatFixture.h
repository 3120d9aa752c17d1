#pragma once
#include <memory>
#include <string>

#include "combat/Bullet.h"
#include "combat/GungmanAnim.h"
#include "combat/Gunman.h"
#include "combat/HealthBarImg.h"
#include "combat/Puncher.h"
#include "combat/PunchEvent.h"
#include "combat/SkinWeapon.h"
#include "combat/SquadBase.h"
#include "game/Game.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdk/Haptics.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenManager.h"
#include "tests/crowd/CrowdFixture.h"

// The crowd fixture with what fights need around it: a Game and its current level
// controller (both switched off: the test sets what they hold), a crowd parent, haptics,
// a bullet and a health-bar template, and pistol and rifle models with a muzzle at chest
// height. Gunmen are built the way the gunman template is made.
class CombatTest : public CrowdMemberTest {
protected:
    CombatTest() {
        PunchEvent::Reset();
        SquadBase::m_DieEvent.Clear();
        haptics = engine.AddSubsystem(std::make_unique<Haptics>());
        engine.AddSubsystem(std::make_unique<TweenManager>());
        game = MakeOff<Game>("Game");
        level = MakeOff<LevelController>("Level");
        game->m_levelController = Ref<LevelController>(level);
        crowd = GameObject::Create("Crowd");
        crowd->transform()->SetParent(level->transform(), false);
        level->m_FollowerBase = Ref<GameObject>(crowd);

        GameObject* bullet = Asset("Bullet");
        bullet->tag = "Bullet";
        auto* sphere = bullet->AddComponent<SphereCollider>();
        sphere->SetRadius(0.05f);
        sphere->SetIsTrigger(true);
        bullet->AddComponent<Bullet>();
        registry->m_bullet = Ref<GameObject>(bullet);
        registry->m_gunSkins[0].skinPrefab = Ref<GameObject>(GunModel("Pistol"));
        registry->m_gunSkins[1].skinPrefab = Ref<GameObject>(GunModel("Rifle"));
        registry->m_healthBar = Ref<HealthBarImg>(BarTemplate());
    }
    ~CombatTest() override {
        SquadBase::m_DieEvent.Clear();
        PunchEvent::Reset();
    }

    template <class T>
    T* MakeOff(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);  // no first frame: the test drives it
        T* c = go->AddComponent<T>();
        c->SetEnabled(false);
        go->SetActive(true);
        return c;
    }

    GameObject* Asset(const std::string& name) { return GameObject::Create(name, &engine.assetScene()); }

    GameObject* GunModel(const std::string& name) {
        GameObject* model = Asset(name);
        auto* weapon = model->AddComponent<SkinWeapon>();
        GameObject* mesh = Asset("Mesh");
        mesh->transform()->SetParent(model->transform(), false);
        GameObject* muzzle = Asset("Muzzle");
        muzzle->transform()->SetParent(model->transform(), false);
        muzzle->transform()->SetLocalPosition({0, 1.4f, 0.6f});
        weapon->m_mesh = Ref<GameObject>(mesh);
        weapon->m_shotPoint = Ref<GameObject>(muzzle);
        return model;
    }

    HealthBarImg* BarTemplate() {
        GameObject* root = Asset("Bar");
        auto* bar = root->AddComponent<HealthBarImg>();
        GameObject* fill = Asset("Fill");
        fill->transform()->SetParent(root->transform(), false);
        GameObject* back = Asset("Back");
        back->transform()->SetParent(root->transform(), false);
        bar->m_slider = Ref<GameObject>(fill);
        bar->m_sliderBack = Ref<GameObject>(back);
        bar->m_sprite = Ref<SpriteRenderer>(fill->AddComponent<SpriteRenderer>());
        bar->m_colorFriendly = Color(0, 1, 0, 1);
        bar->m_colorEmeny = Color(1, 0, 0, 1);
        bar->m_colorObject = Color(1, 1, 0, 1);
        return bar;
    }

    // A gunman standing at `pos`, armed as his SkinChange says once something arms him.
    Gunman* MakeGunman(const Vector3& pos, Skin::WeaponType weapon = Skin::WeaponType::hand, const std::string& name = "Gunman") {
        GameObject* go = Body(pos, name, "Gunman");
        go->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
        go->GetComponent<SkinChange>()->m_weaponType = weapon;
        auto* anim = go->AddComponent<GungmanAnim>();
        anim->m_animator = Ref<Animator>(go->transform()->GetChild(0)->gameObject()->GetComponent<Animator>());
        auto* gunman = go->AddComponent<Gunman>();
        gunman->m_gungmanAnim = Ref<GungmanAnim>(anim);
        return gunman;
    }

    // A crowd member under the crowd parent.
    Follower* Fighter(const Vector3& pos, Skin::WeaponType weapon = Skin::WeaponType::hand, const std::string& name = "Member") {
        Follower* f = Member(pos, name);
        if (Skin::IsHaveGun(weapon)) f->SetWeapon(weapon, false);
        return f;
    }

    // Frames until `done` holds or `seconds` of game clock have gone by; the game time it took.
    template <class Done>
    float RunUntil(Done done, float seconds) {
        const float start = Time::time();
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames && !done(); ++i) Frames(1);
        return Time::time() - start;
    }

    int LightPulses() const { return haptics->Count(HapticImpact::Light); }

    Haptics* haptics = nullptr;
    Game* game = nullptr;
    LevelController* level = nullptr;
    GameObject* crowd = nullptr;
};
