/*
 * Holds the content the game picks from at run time and answers lookups by level number, weapon
 * type and day or night. The constructor publishes the object as the shared instance. Reflect ties
 * the content's field names to the members and registers CheckContent, which reports unusable
 * lists and entries through ContentCheck. The lookups read the same lists and have their own
 * answer for an empty one, so they do not depend on the check having passed.
 */
#include "game/AssetCointainer.h"

#include "combat/HealthBarImg.h"
#include "combat/Gunman.h"
#include "crowd/Follower.h"
#include "level/LevelController.h"
#include "objects/LineHeight.h"
#include "platform/anim/AnimatorOverrideController.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

Ref<AssetCointainer> AssetCointainer::_instance;

namespace {
// An empty list gives null, since there is no index to draw. Otherwise the draw relies on Range
// leaving out its upper bound: with 3 sets the index must be 0, 1 or 2. The pointer stays owned by
// the list's Ref.
AnimatorOverrideController* AnyOf(const std::vector<Ref<AnimatorOverrideController>>& sets) {
    if (sets.empty()) return nullptr;
    return sets[static_cast<size_t>(Random::Range(0, static_cast<int>(sets.size())))].get();
}

}  // namespace

// The instance is set during construction, before the content fields hold anything, so code that
// gets it this early finds empty lists and null references.
AssetCointainer::AssetCointainer() { _instance = Ref<AssetCointainer>(this); }

AssetCointainer* AssetCointainer::Instance() { return _instance.get(); }

// The strings are the names the content is matched by, unusual spellings included. Renaming a
// member is harmless, but changing its string means changing the content with it.
void AssetCointainer::Reflect(ClassBuilder& r) {
    r.Field("m_levels", &AssetCointainer::m_levels);
    r.Field("m_levelColors", &AssetCointainer::m_levelColors);
    r.Field("m_skins", &AssetCointainer::m_skins);
    r.Field("m_gunSkins", &AssetCointainer::m_gunSkins);
    r.Field("m_hero", &AssetCointainer::m_hero);
    r.Field("m_follower", &AssetCointainer::m_follower);
    r.Field("m_enemy", &AssetCointainer::m_enemy);
    r.Field("m_confetti", &AssetCointainer::m_confetti);
    r.Field("m_confettiLong", &AssetCointainer::m_confettiLong);
    r.Field("m_line", &AssetCointainer::m_line);
    r.Field("m_bullet", &AssetCointainer::m_bullet);
    r.Field("m_FxRedDay", &AssetCointainer::m_FxRedDay);
    r.Field("m_FxRedNight", &AssetCointainer::m_FxRedNight);
    r.Field("m_FxYellowDay", &AssetCointainer::m_FxYellowDay);
    r.Field("m_FxYellowNight", &AssetCointainer::m_FxYellowNight);
    r.Field("m_FxGrayDay", &AssetCointainer::m_FxGrayDay);
    r.Field("m_FxGrayNight", &AssetCointainer::m_FxGrayNight);
    r.Field("m_dayCarMat", &AssetCointainer::m_dayCarMat);
    r.Field("m_nigthCarMat", &AssetCointainer::m_nigthCarMat);
    r.Field("m_filledShader", &AssetCointainer::m_filledShader);
    r.Field("m_dayShader", &AssetCointainer::m_dayShader);
    r.Field("m_nightShader", &AssetCointainer::m_nightShader);
    r.Field("m_ovverideACPunch", &AssetCointainer::m_ovverideACPunch);
    r.Field("m_ovverideACAxe", &AssetCointainer::m_ovverideACAxe);
    r.Field("m_overideACPistol", &AssetCointainer::m_overideACPistol);
    r.Field("m_overideACRifle", &AssetCointainer::m_overideACRifle);
    r.Field("m_cubeFx", &AssetCointainer::m_cubeFx);
    r.Field("m_coin", &AssetCointainer::m_coin);
    r.Field("m_healthBar", &AssetCointainer::m_healthBar);
    r.Check(&AssetCointainer::CheckContent);
}

void AssetCointainer::CheckContent(const AssetCointainer& assets, ContentCheck& check) {
    if (assets.m_levels.empty()) check.Fail("m_levels", "the game needs at least one level template");
    for (size_t i = 0; i < assets.m_levels.size(); ++i) {
        const GameObject* level = assets.m_levels[i].get();
        // Entries are reported by zero-based index, so the third level is "m_levels/2".
        const std::string field = "m_levels/" + std::to_string(i);
        // The order matters: the null test protects the calls on level below it, and the scene
        // comparison is reached only by an object that has a LevelController. Sharing a scene with
        // the assets object marks an entry as a placed object rather than a prefab.
        if (!level)
            check.Fail(field, "empty; every entry is a level template (\"@prefabs/levels/...\")");
        else if (!level->GetComponent<LevelController>())
            check.Fail(field, "'" + level->name + "' is not a level template: it has no LevelController on its root");
        else if (level->scene() == assets.gameObject()->scene())
            check.Fail(field, "'" + level->name + "' is an object of this file; level templates are prefabs (\"@prefabs/levels/...\")");
    }
    if (assets.m_levelColors.empty()) check.Fail("m_levelColors", "every level takes its colours from it; at least one set");
    if (!assets.m_follower) check.Fail("m_follower", "the stages spawn the crowd from this template");
    // Pairs each list with its field name so that both pass through the same checks; the pointers
    // refer to the lists inside assets, without copying them.
    const std::pair<const char*, const std::vector<Ref<AnimatorOverrideController>>*> fightSets[] = {
        {"m_ovverideACPunch", &assets.m_ovverideACPunch}, {"m_ovverideACAxe", &assets.m_ovverideACAxe}};
    for (const auto& [field, sets] : fightSets) {
        if (sets->empty()) check.Fail(field, "fighters pick their animations from it; at least one set");
        for (size_t i = 0; i < sets->size(); ++i)
            if (!(*sets)[i]) check.Fail(std::string(field) + "/" + std::to_string(i), "empty; every entry is an override set");
    }
}

LevelColorParam AssetCointainer::GetLevelColors(int level) const {
    if (m_levelColors.empty()) return LevelColorParam{};
    const int count = static_cast<int>(m_levelColors.size());
    // With 3 sets, level 1 gives index 0, level 3 gives 2 and level 4 wraps to 0. Widening before
    // the subtraction keeps the smallest int from overflowing.
    return m_levelColors[static_cast<size_t>(Mathf::WrapIndex(static_cast<long long>(level) - 1, count))];
}

// Melee and the default case draw again on every call, so two calls for one fighter can return
// different sets; a caller that needs a stable choice must keep the result.
AnimatorOverrideController* AssetCointainer::GetCurentAC(Skin::WeaponType weaponType) const {
    switch (weaponType) {
        case Skin::WeaponType::rifle: return m_overideACRifle.get();
        case Skin::WeaponType::pistol: return m_overideACPistol.get();
        case Skin::WeaponType::melle: return AnyOf(m_ovverideACAxe);
        default: return AnyOf(m_ovverideACPunch);
    }
}

// Day or night is looked up on each call, so the result follows the current level. The field keeps
// ownership, and an unassigned field gives null.
GameObject* AssetCointainer::KillFxRed() const { return (LevelController::CurrentIsNight() ? m_FxRedNight : m_FxRedDay).get(); }

GameObject* AssetCointainer::KillFxYellow() const { return (LevelController::CurrentIsNight() ? m_FxYellowNight : m_FxYellowDay).get(); }

GameObject* AssetCointainer::KillFxGray() const { return (LevelController::CurrentIsNight() ? m_FxGrayNight : m_FxGrayDay).get(); }
