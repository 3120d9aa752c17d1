/*
 * Each case writes one small prefab as JSON into a temporary folder, has the asset database load
 * it, and expects a refusal whose error text names the file, the object, the field and the broken
 * rule. The constructor registers the component types and roots the database at that folder before
 * a prefab is loaded. The helper then writes, loads and collects the errors, and the parameterised
 * test searches them for the expected pieces.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/content/AssetDatabase.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderTypes.h"
#include "tests/TempFolder.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Broken fight content is refused when it loads, with the file, the object and the rule.
class CombatContentTest : public EngineTest {
protected:
    CombatContentTest() {
        RegisterPhysicsTypes();
        RegisterAnimationTypes();
        RegisterRenderTypes();
        RegisterGameTypes();
        std::filesystem::create_directories(folder.File("prefabs"));
        content = engine.AddSubsystem(std::make_unique<AssetDatabase>(folder.path()));
    }
    // Returns an empty list when the prefab loads, so empty means accepted. The file is written
    // with its .json ending but loaded without it. Errors are copied out as text and then cleared,
    // so that a second call reports only its own.
    std::vector<std::string> ErrorsOf(const std::string& name, const std::string& json) {
        folder.Write("prefabs/" + name + ".json", json);
        std::vector<std::string> out;
        if (content->LoadPrefab("prefabs/" + name)) return out;
        for (const ContentError& e : content->errors()) out.push_back(e.ToString());
        content->ClearErrors();
        return out;
    }
    // Both pieces must sit in the same error; two errors holding one piece each do not count.
    static bool Has(const std::vector<std::string>& errors, const std::string& a, const std::string& b) {
        for (const std::string& e : errors)
            if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
        return false;
    }
    TempFolder folder;
    AssetDatabase* content = nullptr;
};

// The name is used both as the prefab's file name and as the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct BrokenCase {
    const char* name;
    const char* json;
    // Follows the file name directly in the error text, as object, type and field. The prefab's
    // root is written as a dot, a child by its name, as in "Gang:GangBase: m_Gunmans".
    const char* object;
    const char* problem;
};

class CombatContentBrokenTest : public CombatContentTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(CombatContentBrokenTest, IsRefusedNamingFileObjectAndRule) {
    const BrokenCase& c = GetParam();
    const std::vector<std::string> errors = ErrorsOf(c.name, c.json);
    // Has to stop the test here, because the message of the next check reads the first error.
    ASSERT_FALSE(errors.empty()) << "accepted";
    // "prefabs/x.json: Gang:GangBase: m_Gunmans: why"
    EXPECT_TRUE(Has(errors, std::string("prefabs/") + c.name + ".json: " + c.object, c.problem)) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Content, CombatContentBrokenTest,
    ::testing::Values(
        BrokenCase{"gang_without_gunmen", R"({"name": "Level", "children": [{"name": "Gang", "components": [{"type": "GangBase"}]}]})",
                   "Gang:GangBase: m_Gunmans", "at least one"},
        BrokenCase{"boss_without_animator", R"({"name": "Boss", "components": [{"type": "Rigidbody"}, {"type": "Boss", "fields": {"m_rb": ":Rigidbody"}}]})",
                   ".:Boss: m_animator", "punch animation"},
        BrokenCase{"arena_without_boss", R"({"name": "Arena", "components": [{"type": "BossBase", "fields": {"m_needFollowersForWin": 5}}]})",
                   ".:BossBase: m_boss", "its boss"},
        BrokenCase{"prop_without_colours", R"({"name": "Crate", "components": [{"type": "BoxCollider"},
                     {"type": "DestructibleObject", "fields": {"m_helth": 10}}]})", ".:DestructibleObject: m_Colors", "at least one"},
        BrokenCase{"prop_without_health", R"({"name": "Crate", "components": [{"type": "BoxCollider"},
                     {"type": "DestructibleObject", "fields": {"m_Colors": ["#FF0000"]}}]})", ".:DestructibleObject: m_helth", "above 0"},
        BrokenCase{"gunman_without_animation", R"({"name": "Gunman", "components": [{"type": "Rigidbody"}, {"type": "Gunman", "fields": {"m_rb": ":Rigidbody"}}]})",
                   ".:Gunman: m_gungmanAnim", "GungmanAnim"},
        BrokenCase{"pickup_of_fists", R"({"name": "Pickup", "components": [{"type": "CollectWeapon", "fields": {"m_weaponType": "hand"}}]})",
                   ".:CollectWeapon: m_weaponType", "pistol or rifle"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
