#pragma once
#include <vector>

#include "combat/Skin.h"
#include "game/LevelColorParam.h"
#include "platform/core/Behaviour.h"

class AnimatorOverrideController;
class ContentCheck;
class Follower;
class Gunman;
class HealthBarImg;
class LineHeight;
class Material;
class Shader;

// Every template, material, shader, colour set and animation override the code picks at
// run time. All fields are content; the code only reads them. The last one constructed is
// the instance.
class AssetCointainer : public Behaviour {
public:
    AssetCointainer();
    static void Reflect(ClassBuilder& r);
    // The lists the game picks from must hold something, and every level entry is a level template.
    static void CheckContent(const AssetCointainer& assets, ContentCheck& check);
    static AssetCointainer* Instance();  // null when none is alive

    std::vector<Ref<GameObject>> m_levels;        // level templates, cycled by level number
    std::vector<LevelColorParam> m_levelColors;   // colour sets, cycled by level number
    std::vector<Skin> m_skins;                    // skins offered in the shop
    std::vector<Skin> m_gunSkins;                 // pistol at 0, rifle at 1
    Ref<GameObject> m_hero;                       // not used by the code
    Ref<Follower> m_follower;                     // crowd-member template
    Ref<Gunman> m_enemy;                          // armed enemy template
    Ref<GameObject> m_confetti;                   // win window confetti
    Ref<GameObject> m_confettiLong;               // confetti at the leader when the fight is won
    Ref<LineHeight> m_line;                       // not used by the code
    Ref<GameObject> m_bullet;
    Ref<GameObject> m_FxRedDay;
    Ref<GameObject> m_FxRedNight;
    Ref<GameObject> m_FxYellowDay;
    Ref<GameObject> m_FxYellowNight;
    Ref<GameObject> m_FxGrayDay;
    Ref<GameObject> m_FxGrayNight;
    Ref<Material> m_dayCarMat;
    Ref<Material> m_nigthCarMat;
    Ref<Shader> m_filledShader;
    Ref<Shader> m_dayShader;
    Ref<Shader> m_nightShader;
    std::vector<Ref<AnimatorOverrideController>> m_ovverideACPunch;  // bare-hand sets
    std::vector<Ref<AnimatorOverrideController>> m_ovverideACAxe;    // melee sets
    Ref<AnimatorOverrideController> m_overideACPistol;
    Ref<AnimatorOverrideController> m_overideACRifle;
    Ref<GameObject> m_cubeFx;
    Ref<GameObject> m_coin;
    Ref<HealthBarImg> m_healthBar;

    // A copy of m_levelColors[(level - 1) mod count]; level numbers start at 1.
    LevelColorParam GetLevelColors(int level) const;
    // Pistol and rifle have one set each; melee and bare hands pick a random set.
    AnimatorOverrideController* GetCurentAC(Skin::WeaponType weaponType) const;
    // The night variant on a night level, the day one otherwise.
    GameObject* KillFxRed() const;
    GameObject* KillFxYellow() const;
    GameObject* KillFxGray() const;

private:
    static Ref<AssetCointainer> _instance;
};
