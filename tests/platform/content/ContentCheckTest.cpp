/*
 * Drives prefabs, scenes and a whole content folder through the asset database and checks that a
 * rule a component states about itself comes out as an error of the file. The small component
 * types register their rules while they are reflected; the fixture registers those types and
 * points the database at a temporary folder. A test writes JSON there, loads or validates it, and
 * compares the exact error texts. Errors pile up in the database across loads, so a test that
 * loads several times either clears them or expects them all in load order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "tests/TempFolder.h"

// Test types live outside an anonymous namespace so their reflected names stay short.
// A gate needs at least one lap and a finish to run to.
class RuleTestGate : public Component {
public:
    int m_laps = 1;
    Ref<GameObject> m_finish;
    static void Reflect(ClassBuilder& r) {
        // The names given here are the keys used under "fields" and "overrides" in the JSON, and
        // the rules below repeat them so that an error points at the right key.
        r.Field("m_laps", &RuleTestGate::m_laps).Field("m_finish", &RuleTestGate::m_finish);
        r.Check(&RuleTestGate::CheckContent);
    }
    static void CheckContent(const RuleTestGate& gate, ContentCheck& check) {
        // The two rules are tested independently, without an early return, so a gate with m_laps 0
        // and no finish reports both errors, laps first.
        if (gate.m_laps < 1) check.Fail("m_laps", "a gate needs at least one lap, not " + std::to_string(gate.m_laps));
        if (!gate.m_finish) check.Fail("m_finish", "a gate needs a finish");
    }
};

// Keeps the gate's rules and adds its own, as a lambda.
class RuleTestSideGate : public RuleTestGate {
public:
    std::string m_side;
    static void Reflect(ClassBuilder& r) {
        // Calling the base first brings in its fields and its rule. It also fixes the order of
        // errors: a side gate with side "up" and no finish reports m_finish before m_side.
        RuleTestGate::Reflect(r);
        r.Field("m_side", &RuleTestSideGate::m_side);
        r.Check<RuleTestSideGate>([](const RuleTestSideGate& gate, ContentCheck& check) {
            if (gate.m_side != "left" && gate.m_side != "right") check.Fail("m_side", "expected left or right");
        });
    }
};

// It has no fields or rules of its own; the scene tests only ask whether one is present.
class RuleTestBoard : public Component {};

namespace {

class ContentCheckTest : public ::testing::Test {
protected:
    // The types must be registered before anything loads, because the JSON names components by
    // type. The engine takes ownership of the database, so db is a borrowed pointer that lives as
    // long as the engine.
    ContentCheckTest() {
        Debug::SetConsoleOutput(false);
        RegisterPlatformTypes();
        ComponentFactory::Register<RuleTestGate>();
        ComponentFactory::Register<RuleTestSideGate>();
        ComponentFactory::Register<RuleTestBoard>();
        db = engine.AddSubsystem(std::make_unique<AssetDatabase>(folder.path()));
    }
    // The console switch is static and outlives the fixture, so it is turned on again for the
    // tests that follow.
    ~ContentCheckTest() override { Debug::SetConsoleOutput(true); }

    void Write(const std::string& file, const std::string& text) {
        // Parent folders such as "prefabs" do not exist in a new temporary folder, so they are
        // made first; for a folder that is already there this does nothing.
        std::filesystem::create_directories(std::filesystem::path(folder.File(file)).parent_path());
        folder.Write(file, text);
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const ContentError& e : db->errors()) out.push_back(e.ToString());
        return out;
    }

    // Declared before the engine so that the folder is destroyed after it, and so after the
    // database that works on its path.
    TempFolder folder;
    Engine engine;
    AssetDatabase* db = nullptr;
};

// A prefab whose child "Gate" has a gate of `type` with these fields, and a "Finish" beside it.
std::string GatePrefab(const std::string& type, const std::string& fields) {
    // The quotes around the type belong to the raw strings, while `fields` is pasted in bare and
    // must itself be a JSON object. With "{}" the component reads {"type": "RuleTestGate",
    // "fields": {}}.
    return R"({"name": "Track", "children": [{"name": "Finish"}, {"name": "Gate", "components": [{"type": ")" + type +
           R"(", "fields": )" + fields + "}]}]}";
}

struct RuleCase {
    const char* name;
    std::string type;
    std::string fields;
    std::vector<std::string> errors;  // empty: the prefab loads
};

TEST_F(ContentCheckTest, ABrokenRuleIsAnErrorOfTheFileNamingObjectTypeAndField) {
    const RuleCase cases[] = {
        {"kept", "RuleTestGate", R"({"m_finish": "Finish"})", {}},
        {"no finish", "RuleTestGate", "{}", {"prefabs/track.json: Gate:RuleTestGate: m_finish: a gate needs a finish"}},
        {"two rules broken", "RuleTestGate", R"({"m_laps": 0})",
         {"prefabs/track.json: Gate:RuleTestGate: m_laps: a gate needs at least one lap, not 0",
          "prefabs/track.json: Gate:RuleTestGate: m_finish: a gate needs a finish"}},
        {"derived keeps the base's rules", "RuleTestSideGate", R"({"m_side": "up"})",
         {"prefabs/track.json: Gate:RuleTestSideGate: m_finish: a gate needs a finish",
          "prefabs/track.json: Gate:RuleTestSideGate: m_side: expected left or right"}},
        {"derived, kept", "RuleTestSideGate", R"({"m_side": "left", "m_finish": "Finish"})", {}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        db->ClearErrors();
        // The distance from the start of the array is the case's index, so every case gets a file
        // of its own and cannot be answered with a prefab loaded for an earlier one.
        const std::string name = "prefabs/track_" + std::to_string(&c - cases);
        Write(name + ".json", GatePrefab(c.type, c.fields));
        GameObject* loaded = db->LoadPrefab(name);
        std::vector<std::string> expected;
        // Each text is copied because its first 13 characters, "prefabs/track", are swapped for
        // the case's real name: in the third case "prefabs/track.json: ..." becomes
        // "prefabs/track_2.json: ...".
        for (std::string e : c.errors) expected.push_back(e.replace(0, std::string("prefabs/track").size(), name));
        EXPECT_EQ(Errors(), expected);
        EXPECT_EQ(loaded != nullptr, c.errors.empty());
    }
}

TEST_F(ContentCheckTest, RulesSeeTheInstanceAsOverridesLeaveItAndTheRootIsNamedDot) {
    // This prefab keeps both rules by itself: m_laps stays at its default of 1 and the finish is
    // found among the root's children.
    Write("prefabs/gate.json", R"({"name": "Gate", "children": [{"name": "Finish"}],
        "components": [{"type": "RuleTestGate", "fields": {"m_finish": "Finish"}}]})");
    // The key ":RuleTestGate" has nothing before the colon and so means the root of the nested
    // prefab. The finish is still set after the override, which leaves -2 laps as the only broken
    // rule, reported under the instance's new name, Start.
    Write("prefabs/broken_by_override.json", R"({"name": "Track", "children": [
        {"prefab": "prefabs/gate", "name": "Start", "overrides": {":RuleTestGate": {"m_laps": -2}}}]})");
    Write("prefabs/bare.json", R"({"name": "Bare", "components": [{"type": "RuleTestGate"}]})");
    EXPECT_NE(db->LoadPrefab("prefabs/gate"), nullptr) << db->FirstErrorText();
    EXPECT_EQ(db->LoadPrefab("prefabs/broken_by_override"), nullptr);
    EXPECT_EQ(db->LoadPrefab("prefabs/bare"), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "prefabs/broken_by_override.json: Start:RuleTestGate: m_laps: a gate needs at least one lap, not -2",
                            "prefabs/bare.json: .:RuleTestGate: m_finish: a gate needs a finish"}));
    // The two objects are Gate and its Finish; the two refused prefabs must leave nothing behind.
    EXPECT_EQ(engine.assetScene().objectCount(), 2u) << "only the good prefab is in the asset scene";
}

TEST_F(ContentCheckTest, AScenePlaysOnlyWithWhatItNeedsAndWithItsRulesKept) {
    for (const char* scene : {"scenes/main", "scenes/fixed"})
        db->RequireInScene(scene, ClassOf<RuleTestBoard>(), "the game reads its scores from it");
    // Breaks both kinds of demand at once, a gate without a finish and a scene without a board, to
    // show that one load reports both instead of stopping at the first.
    Write("scenes/main.json", R"({"objects": [{"name": "Gate", "components": [{"type": "RuleTestGate"}]}]})");
    EXPECT_FALSE(db->LoadScene("scenes/main"));
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "scenes/main.json: Gate:RuleTestGate: m_finish: a gate needs a finish",
                            "scenes/main.json: no RuleTestBoard in the scene: the game reads its scores from it"}));
    EXPECT_EQ(engine.scene().objectCount(), 0u);

    db->ClearErrors();
    // The board sits on a child of Rack, so the requirement has to be met by an object at any
    // depth, not just by a root. The finish is given as a path starting at a root object.
    Write("scenes/fixed.json", R"({"objects": [{"name": "Gate", "components": [{"type": "RuleTestGate",
        "fields": {"m_finish": "Rack/Finish"}}]}, {"name": "Rack", "children": [{"name": "Finish",
        "components": [{"type": "RuleTestBoard"}]}]}]})");
    EXPECT_TRUE(db->LoadScene("scenes/fixed")) << db->FirstErrorText();
    EXPECT_EQ(engine.scene().objectCount(), 3u);
}

TEST_F(ContentCheckTest, ValidatingAFolderWithoutTheSceneTheGameStartsFromFails) {
    db->RequireInScene("scenes/main", ClassOf<RuleTestBoard>(), "the game starts from it");
    // A JSON file outside the prefab and scene folders adds no error to the expected set.
    Write("notes.json", "{}");
    Write("prefabs/bare.json", R"({"name": "Bare", "components": [{"type": "RuleTestGate"}]})");
    // A set makes the comparison independent of the order in which the files are visited.
    std::set<std::string> found;
    for (const ContentError& e : db->ValidateAll()) found.insert(e.ToString());
    EXPECT_EQ(found, (std::set<std::string>{
                         "prefabs/bare.json: .:RuleTestGate: m_finish: a gate needs a finish",
                         "scenes/main.json: missing file: the game starts with this scene; is '" + folder.path() +
                             "' a content folder?"}));
}

}  // namespace
