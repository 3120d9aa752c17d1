/*
 * Checks how JSON files in a content folder become objects: prefabs in the asset scene, scenes in
 * the live scene, and other kinds through registered loaders. Small reflected types give the files
 * fields of many kinds to set. Each test writes its files into a temporary folder, loads them
 * through a database the engine owns, then looks at fields, references, lifecycle calls or error
 * text. Results are remembered, failures too, so a test must write a file before anything loads
 * it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/AssetDatabase.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Scene.h"

// Test types live outside an anonymous namespace so their reflected names stay short.
enum class ContentTestMood { Calm, Angry, Sleepy };
// Lets a file give a mood by name, so "Angry" becomes 1. The table is static because the caller
// gets a reference to it, which must outlive the call.
const EnumNameTable& ReflectEnum(ContentTestMood) {
    static const EnumNameTable names{{"Calm", 0}, {"Angry", 1}, {"Sleepy", 2}};
    return names;
}
// Has no name table, unlike ContentTestMood, so a file gives the number: 2 becomes Two.
enum class ContentTestPlainEnum { Zero, One, Two };

// A plain record, neither an Object nor a component. It is used both as a single field and as a
// list element, so references must also be bound inside nested records and lists.
struct ContentTestStats {
    int m_level = 0;
    float m_weight = 0.0f;
    Ref<GameObject> m_buddy;
    static void Reflect(ClassBuilder& r) {
        // The string is the key a file must use; a key not listed here is reported as an unknown
        // field.
        r.Field("m_level", &ContentTestStats::m_level)
            .Field("m_weight", &ContentTestStats::m_weight)
            .Field("m_buddy", &ContentTestStats::m_buddy);
    }
};

// An asset of a kind the database does not know by itself ("swatches").
class ContentTestSwatch : public Object {
public:
    // There is no Reflect here: LoadSwatch sets the tint directly.
    Color tint;
};

class ContentTestMarker : public Component {
public:
    // The default of 1 tells an untouched marker from one that a file or an override has set, as
    // the nested prefab test relies on.
    float m_fill = 1.0f;
    Vector3 m_offset;
    static void Reflect(ClassBuilder& r) {
        r.Field("m_fill", &ContentTestMarker::m_fill).Field("m_offset", &ContentTestMarker::m_offset);
    }
};

// The component a nesting file adds to its instance. The nested prefab never has one of its own,
// so finding it there would mean the addition had leaked.
class ContentTestBeacon : public Component {
public:
    Ref<GameObject> m_target;
    static void Reflect(ClassBuilder& r) { r.Field("m_target", &ContentTestBeacon::m_target); }
};

// Carries the field kinds a file can set: numbers, text, vectors, colours, enums, lists, records
// and references to objects, components and assets. It also logs its lifecycle calls, which is how
// the tests see their order and whether they happened at all.
class ContentTestFollower : public Behaviour {
public:
    int m_count = 0;
    float m_speed = 0.0f;
    bool m_brave = false;
    std::string m_title;
    Vector2 m_aim;
    Vector3 m_offset;
    Quaternion m_turn;
    Color m_tint;
    Color m_glow;
    ContentTestMood m_mood = ContentTestMood::Calm;
    ContentTestPlainEnum m_plain = ContentTestPlainEnum::Zero;
    std::vector<int> m_counts;
    // A fixed array must be given exactly three values, while the vector above takes as many as
    // the file lists.
    std::array<float, 3> m_weights{};
    ContentTestStats m_stats;
    std::vector<ContentTestStats> m_squad;
    Ref<GameObject> m_target;
    Ref<Transform> m_anchor;
    Ref<ContentTestMarker> m_marker;
    // A reference to the follower's own type, so two followers can point at each other and a root
    // can point at itself.
    Ref<ContentTestFollower> m_leader;
    Ref<ContentTestSwatch> m_swatch;
    Ref<GameObject> m_prefab;

    // Lifecycle calls of every follower, with the leader each one saw at Awake.
    static std::vector<std::string>& Log() {
        // One log for the whole process, kept between tests; the fixture clears it.
        static std::vector<std::string> log;
        return log;
    }
    void Awake() override {
        // The leader's name is added only if the reference is already set, so the log shows
        // whether references were bound before Awake ran.
        Log().push_back(gameObject()->name + ".Awake" + (m_leader ? " leader=" + m_leader->gameObject()->name : ""));
    }
    void OnEnable() override { Log().push_back(gameObject()->name + ".OnEnable"); }

    static void Reflect(ClassBuilder& r) {
        using F = ContentTestFollower;
        // Field returns the builder, which is what lets the calls chain.
        r.Field("m_count", &F::m_count).Field("m_speed", &F::m_speed).Field("m_brave", &F::m_brave);
        r.Field("m_title", &F::m_title).Field("m_aim", &F::m_aim).Field("m_offset", &F::m_offset);
        r.Field("m_turn", &F::m_turn).Field("m_tint", &F::m_tint).Field("m_glow", &F::m_glow);
        r.Field("m_mood", &F::m_mood).Field("m_plain", &F::m_plain).Field("m_counts", &F::m_counts);
        r.Field("m_weights", &F::m_weights).Field("m_stats", &F::m_stats).Field("m_squad", &F::m_squad);
        r.Field("m_target", &F::m_target).Field("m_anchor", &F::m_anchor).Field("m_marker", &F::m_marker);
        r.Field("m_leader", &F::m_leader).Field("m_swatch", &F::m_swatch).Field("m_prefab", &F::m_prefab);
    }
};

namespace {

namespace fs = std::filesystem;

// The test loader of swatches: the first "#RRGGBB" in the file is the tint.
Object* LoadSwatch(AssetDatabase&, const std::string&, const std::string& text, std::vector<ContentError>& errors) {
    Color tint;
    size_t hash = text.find('#');
    // The npos check must come first, since substr throws when it starts past the end. Seven
    // characters are the '#' and six hex digits.
    if (hash == std::string::npos || !Color::TryParseHex(text.substr(hash, 7), tint)) {
        // The file name is left empty. The ValidateAll test still expects "swatches/dull.json" on
        // this error, so the database fills it in.
        errors.push_back({{}, "/tint", "expected a colour"});
        return nullptr;
    }
    auto* swatch = new ContentTestSwatch();
    swatch->tint = tint;
    return swatch;
}

// A fresh engine, database and content folder per test; files are written from strings.
class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        // The counter keeps the folders of one process apart, and the process id below keeps test
        // processes running side by side apart.
        static int counter = 0;
        Debug::SetConsoleOutput(false);
        RegisterPlatformTypes();
        // Files name component types by string, so the types must be registered before the first
        // load; otherwise the name is reported as unknown.
        ComponentFactory::Register<ContentTestFollower>();
        ComponentFactory::Register<ContentTestMarker>();
        ComponentFactory::Register<ContentTestBeacon>();
        // The log is static and may still hold entries from the test before.
        ContentTestFollower::Log().clear();
        dir = fs::temp_directory_path() / ("throngway-content-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids are reused, so an earlier run may have left a folder of this name with stale
        // files in it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The engine owns the database; `db` is valid for as long as `engine` lives.
        db = engine.AddSubsystem(std::make_unique<AssetDatabase>(dir.string()));
        // Without this, a reference into swatches/ would fail with "no loader for asset kind", as
        // sounds/ does in the table of broken files.
        db->RegisterKind("swatches", LoadSwatch);
    }
    ~ContentTest() override {
        std::error_code ec;
        // The overload with an error code does not throw, which matters in a destructor, where an
        // escaping exception would end the process.
        fs::remove_all(dir, ec);
        Debug::SetConsoleOutput(true);
    }

    void Write(const std::string& file, const std::string& text) {
        // Creates the folders in between as well, for names such as "prefabs/ui/bad.json".
        fs::create_directories((dir / file).parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the test goes on to load it.
        std::ofstream(dir / file) << text;
    }
    template <class T>
    static T* Get(GameObject* go, const std::string& path = "") {
        // An empty path means the object itself. The result is null both when the path leads
        // nowhere and when the object there has no such component.
        Transform* t = path.empty() ? go->transform() : go->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    // Finds an object below `go` by a path such as "Body/Hand", or returns null.
    static GameObject* Child(GameObject* go, const std::string& path) {
        Transform* t = go->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }

    Engine engine;
    fs::path dir;
    AssetDatabase* db = nullptr;
};

TEST_F(ContentTest, PrefabLoadsFieldsOfEveryKindIntoTheAssetScene) {
    // Values with more than one spelling appear in both. Four numbers for a rotation are a
    // quaternion and three are Euler degrees; a scale is one number for all axes or three; a layer
    // is a name or a number; a colour is a hex string or an array.
    Write("prefabs/kinds.json", R"json({
      "name": "Kinds", "tag": "Follower", "layer": "Follower",
      "transform": {"position": [1, 2, 3], "rotation": [0, 0, 0.7071068, 0.7071068], "scale": 2},
      "components": [{"type": "ContentTestFollower", "fields": {
        "m_count": -7, "m_speed": 3.5, "m_brave": true, "m_title": "Chief", "m_aim": [0.5, -1],
        "m_offset": [1, 2, 3], "m_turn": [0, 90, 0], "m_tint": "#FF8000", "m_glow": [0.25, 0.5, 1, 0.5],
        "m_mood": "Angry", "m_plain": 2, "m_counts": [4, 5, 6], "m_weights": [0.5, 1.5, 2.5],
        "m_stats": {"m_level": 3, "m_weight": 70.5},
        "m_squad": [{"m_level": 1}, {"m_level": 2, "m_weight": 1.5}]}}],
      "children": [{"name": "Hidden", "active": false, "layer": 11,
                    "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 2, 3]}}]
    })json");

    GameObject* root = db->LoadPrefab("prefabs/kinds");
    ASSERT_NE(root, nullptr) << db->FirstErrorText();
    EXPECT_EQ(db->LoadPrefab("prefabs/kinds"), root);  // loaded once
    EXPECT_EQ(root->scene(), &engine.assetScene());
    // The two are the root and its child Hidden.
    EXPECT_EQ(engine.assetScene().objectCount(), 2u);  // the check pass left nothing behind
    EXPECT_TRUE(ContentTestFollower::Log().empty());   // assets never get lifecycle calls

    EXPECT_EQ(root->name, "Kinds");
    EXPECT_EQ(root->tag, "Follower");
    EXPECT_EQ(root->layer, LayerMask::NameToLayer("Follower"));
    EXPECT_EQ(root->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(root->transform()->localRotation(), Quaternion(0, 0, 0.7071068f, 0.7071068f));
    // The single number 2 in the file fills all three axes.
    EXPECT_EQ(root->transform()->localScale(), Vector3(2, 2, 2));

    auto* f = Get<ContentTestFollower>(root);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_count, -7);
    EXPECT_FLOAT_EQ(f->m_speed, 3.5f);
    EXPECT_TRUE(f->m_brave);
    EXPECT_EQ(f->m_title, "Chief");
    EXPECT_EQ(f->m_aim, Vector2(0.5f, -1));
    EXPECT_EQ(f->m_offset, Vector3(1, 2, 3));
    EXPECT_EQ(f->m_turn, Quaternion::Euler(0, 90, 0));
    // FF is 255 and gives 1, 80 is 128 and gives 128/255, and 00 gives 0.
    EXPECT_EQ(f->m_tint, Color(1, 128 / 255.0f, 0));
    // The fourth number is the alpha.
    EXPECT_EQ(f->m_glow, Color(0.25f, 0.5f, 1, 0.5f));
    EXPECT_EQ(f->m_mood, ContentTestMood::Angry);
    EXPECT_EQ(f->m_plain, ContentTestPlainEnum::Two);
    EXPECT_EQ(f->m_counts, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(f->m_weights, (std::array<float, 3>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(f->m_stats.m_level, 3);
    EXPECT_FLOAT_EQ(f->m_stats.m_weight, 70.5f);
    // Checked with an assertion because the next lines index into the list.
    ASSERT_EQ(f->m_squad.size(), 2u);
    EXPECT_EQ(f->m_squad[0].m_level, 1);
    EXPECT_EQ(f->m_squad[1].m_level, 2);
    EXPECT_FLOAT_EQ(f->m_squad[1].m_weight, 1.5f);

    GameObject* hidden = Child(root, "Hidden");
    ASSERT_NE(hidden, nullptr);
    // "active" sets the child's own flag only; the root stays active.
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(hidden->layer, 11);
    EXPECT_EQ(hidden->transform()->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(hidden->transform()->localRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(hidden->transform()->localScale(), Vector3(1, 2, 3));
    EXPECT_TRUE(db->errors().empty());
}

// The forms of a reference: a path from the file's root, "." for the root itself, "path:Type" for
// a component at that path, "@kind/name" for another asset, and null for none.
TEST_F(ContentTest, ReferencesReachOwnChildrenComponentsAndAssets) {
    Write("swatches/red.json", R"({"tint": "#FF0000"})");
    Write("prefabs/other.json", R"({"name": "Other"})");
    // The root's fields are read before its children exist: references wait for the whole file.
    Write("prefabs/unit.json", R"json({
      "name": "Unit",
      "components": [{"type": "ContentTestFollower", "fields": {
        "m_target": "Body", "m_anchor": "Body/Hand", "m_marker": "Body/Hand:ContentTestMarker", "m_leader": ".",
        "m_swatch": "@swatches/red", "m_prefab": "@prefabs/other",
        "m_stats": {"m_buddy": "Body/Hand"}, "m_squad": [{"m_buddy": "."}, {"m_buddy": null}]}}],
      "children": [{"name": "Body", "children": [{"name": "Hand", "components": [{"type": "ContentTestMarker"}]}]}]
    })json");

    GameObject* root = db->LoadPrefab("prefabs/unit");
    ASSERT_NE(root, nullptr) << db->FirstErrorText();
    auto* f = Get<ContentTestFollower>(root);
    GameObject* hand = Child(root, "Body/Hand");
    // The path starts below the root, so it says "Body" and not "Unit/Body".
    EXPECT_EQ(f->m_target.get(), Child(root, "Body"));
    EXPECT_EQ(f->m_anchor.get(), hand->transform());  // a Transform ref takes the object's Transform
    EXPECT_EQ(f->m_marker.get(), hand->GetComponent<ContentTestMarker>());
    EXPECT_EQ(f->m_leader.get(), f);  // "." is the root; the first component the ref accepts
    EXPECT_EQ(f->m_stats.m_buddy.get(), hand);
    ASSERT_EQ(f->m_squad.size(), 2u);
    EXPECT_EQ(f->m_squad[0].m_buddy.get(), root);
    // An explicit null is allowed and leaves the reference empty.
    EXPECT_FALSE(f->m_squad[1].m_buddy);

    Object* swatch = db->Load("@swatches/red");
    ASSERT_NE(swatch, nullptr);
    // The field and a later Load give the same object, so an asset exists once however it is
    // reached.
    EXPECT_EQ(f->m_swatch.get(), swatch);
    EXPECT_EQ(f->m_swatch->tint, Color::red);
    EXPECT_EQ(f->m_prefab.get(), db->LoadPrefab("prefabs/other"));
    EXPECT_EQ(db->Load("@prefabs/unit"), root);
    // A type after an asset's name picks a component, but only from the asset's root, as the next
    // line shows.
    EXPECT_EQ(db->Load("@prefabs/unit:ContentTestFollower"), f);
    EXPECT_EQ(db->Load("@prefabs/unit:ContentTestMarker"), nullptr);  // the marker is not on the root
}

// Three files deep: unit holds health_bar, which holds icon. An outer file may change fields and
// object settings at any depth of its instance and may add components and children to the
// instance's root.
TEST_F(ContentTest, NestedPrefabsTakeOverridesExtraComponentsAndChildren) {
    Write("prefabs/icon.json", R"({"name": "Icon", "components": [{"type": "ContentTestMarker", "fields": {"m_fill": 0.25}}]})");
    Write("prefabs/health_bar.json", R"json({
      "name": "HealthBar",
      "components": [{"type": "ContentTestMarker"},
                     {"type": "ContentTestFollower", "fields": {"m_target": "Bar", "m_anchor": "Bar", "m_marker": "Bar:ContentTestMarker"}}],
      "children": [{"name": "Bar", "components": [{"type": "ContentTestMarker"}], "children": [{"prefab": "prefabs/icon"}]}]
    })json");
    // An override's key is a path inside the instance. "Bar:ContentTestMarker" is a component on a
    // child, ":ContentTestMarker" one on the instance's root, and "Bar" alone the object's own
    // settings. "Bar/Icon" reaches through into the prefab that health_bar itself nests.
    Write("prefabs/unit.json", R"json({
      "name": "Unit",
      "children": [
        {"name": "Body"},
        {"prefab": "prefabs/health_bar", "name": "HB", "transform": {"position": [0, 2, 0]},
         "overrides": {
           "Bar:ContentTestMarker": {"m_fill": 0.5},
           ":ContentTestMarker": {"m_offset": [0, 2, 0]},
           ":ContentTestFollower": {"m_anchor": "Body", "m_marker": null},
           "Bar/Icon:ContentTestMarker": {"m_fill": 0.75},
           "Bar": {"active": false, "tag": "Hidden"}},
         "components": [{"type": "ContentTestBeacon", "fields": {"m_target": "Body"}}],
         "children": [{"name": "Extra"}]}]
    })json");

    GameObject* unit = db->LoadPrefab("prefabs/unit");
    ASSERT_NE(unit, nullptr) << db->FirstErrorText();
    // The instance is found under the name its outer file gave it, not as "HealthBar".
    GameObject* hb = Child(unit, "HB");
    ASSERT_NE(hb, nullptr);
    EXPECT_EQ(hb->transform()->localPosition(), Vector3(0, 2, 0));
    // Bar's marker has no value in health_bar.json, so the override replaces the default 1.
    EXPECT_FLOAT_EQ(Get<ContentTestMarker>(hb, "Bar")->m_fill, 0.5f);
    EXPECT_EQ(Get<ContentTestMarker>(hb)->m_offset, Vector3(0, 2, 0));
    // Here the override beats the 0.25 written in icon.json.
    EXPECT_FLOAT_EQ(Get<ContentTestMarker>(hb, "Bar/Icon")->m_fill, 0.75f);
    GameObject* bar = Child(hb, "Bar");
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_EQ(bar->tag, "Hidden");

    // The nested file's own references stay inside this instance; an override's references
    // are read against the file that wrote them.
    auto* f = Get<ContentTestFollower>(hb);
    EXPECT_EQ(f->m_target.get(), bar);
    // Only unit.json has a Body. Finding it shows that the override's path starts at Unit, not at
    // the instance.
    EXPECT_EQ(f->m_anchor.get(), Child(unit, "Body")->transform());
    EXPECT_FALSE(f->m_marker);  // cleared by the override, though the nested file set it
    // An added component reads its references the same way, from the root of the file that adds
    // it.
    EXPECT_EQ(Get<ContentTestBeacon>(hb)->m_target.get(), Child(unit, "Body"));
    EXPECT_NE(Child(hb, "Extra"), nullptr);

    // The nested prefab as an asset of its own is untouched by the overrides.
    GameObject* bare = db->LoadPrefab("prefabs/health_bar");
    ASSERT_NE(bare, nullptr);
    // Back at the default, and the icon below at its own 0.25, although unit was loaded first with
    // other values.
    EXPECT_FLOAT_EQ(Get<ContentTestMarker>(bare, "Bar")->m_fill, 1.0f);
    EXPECT_FLOAT_EQ(Get<ContentTestMarker>(bare, "Bar/Icon")->m_fill, 0.25f);
    EXPECT_TRUE(Child(bare, "Bar")->activeSelf());
    // The extra component belongs to the instance in unit, not to the shared prefab.
    EXPECT_EQ(Get<ContentTestBeacon>(bare), nullptr);
}

// The "prefab" key also works at the top of a file: the root is then an instance of the base, with
// a new name and overrides of its own.
TEST_F(ContentTest, APrefabFileMayBeAVariantOfAnother) {
    Write("prefabs/base.json", R"({"name": "Base", "children": [{"name": "Arm", "components": [{"type": "ContentTestMarker"}]}]})");
    Write("prefabs/elite.json", R"({"prefab": "prefabs/base", "name": "Elite", "overrides": {"Arm:ContentTestMarker": {"m_fill": 0.1}}})");
    GameObject* elite = db->LoadPrefab("prefabs/elite");
    ASSERT_NE(elite, nullptr) << db->FirstErrorText();
    EXPECT_EQ(elite->name, "Elite");
    // Arm comes from base.json; elite.json gives only the value that differs.
    EXPECT_FLOAT_EQ(Get<ContentTestMarker>(elite, "Arm")->m_fill, 0.1f);
}

// A cycle of "@" references is allowed because a reference only points at the other root. A cycle
// of nested prefabs would have to contain itself without end, and the broken files below expect an
// error for it.
TEST_F(ContentTest, AssetReferenceCyclesEndAtTheRealRoots) {
    Write("prefabs/self.json", R"json({"name": "Spawner", "components": [{"type": "ContentTestFollower",
      "fields": {"m_prefab": "@prefabs/self", "m_leader": "@prefabs/self:ContentTestFollower"}}]})json");
    Write("prefabs/ping.json", R"({"name": "Ping", "components": [{"type": "ContentTestFollower", "fields": {"m_prefab": "@prefabs/pong"}}]})");
    Write("prefabs/pong.json", R"({"name": "Pong", "components": [{"type": "ContentTestFollower", "fields": {"m_prefab": "@prefabs/ping"}}]})");

    GameObject* self = db->LoadPrefab("prefabs/self");
    ASSERT_NE(self, nullptr) << db->FirstErrorText();
    // The file refers to itself while it is still being loaded, and must get the root under
    // construction, not a second copy.
    EXPECT_EQ(Get<ContentTestFollower>(self)->m_prefab.get(), self);
    EXPECT_EQ(Get<ContentTestFollower>(self)->m_leader.get(), Get<ContentTestFollower>(self));

    GameObject* ping = db->LoadPrefab("prefabs/ping");
    // Ping's reference already needed pong, so its root exists by now and must be the one ping
    // points at.
    GameObject* pong = db->LoadPrefab("prefabs/pong");
    ASSERT_NE(ping, nullptr) << db->FirstErrorText();
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(Get<ContentTestFollower>(ping)->m_prefab.get(), pong);
    EXPECT_EQ(Get<ContentTestFollower>(pong)->m_prefab.get(), ping);
    // One object each for self, ping and pong: following the cycles made no duplicates.
    EXPECT_EQ(engine.assetScene().objectCount(), 3u);
}

// All objects of a scene are built and their references bound before the first Awake runs, so
// Awake may follow a reference to a root that stands later in the file.
TEST_F(ContentTest, SceneBuildsLiveWithCrossRootReferencesBeforeAnyAwake) {
    Write("prefabs/guard.json", R"({"name": "Guard0", "components": [{"type": "ContentTestFollower", "fields": {"m_target": "."}}]})");
    Write("scenes/main.json", R"json({"objects": [
      {"name": "Leader", "components": [{"type": "ContentTestFollower", "fields": {"m_leader": "Crowd"}}],
       "children": [{"name": "Flag"}]},
      {"name": "Crowd", "components": [{"type": "ContentTestFollower", "fields": {"m_leader": "Leader", "m_target": "Leader/Flag"}}]},
      {"name": "Resting", "active": false, "components": [{"type": "ContentTestFollower"}]},
      {"name": "Sleeper", "components": [{"type": "ContentTestFollower", "enabled": false}]},
      {"prefab": "prefabs/guard", "name": "Guard", "overrides": {":ContentTestFollower": {"m_leader": "Leader"}}}
    ]})json");

    // Unlike a prefab, a scene goes into the live scene, where its objects do get lifecycle calls.
    ASSERT_TRUE(db->LoadScene("scenes/main")) << db->FirstErrorText();
    std::vector<std::string> roots;
    for (Transform* t : engine.scene().roots()) roots.push_back(t->gameObject()->name);
    // Roots keep the order of the file, and the inactive one is among them.
    EXPECT_EQ(roots, (std::vector<std::string>{"Leader", "Crowd", "Resting", "Sleeper", "Guard"}));
    // Leader already sees Crowd, which comes after it in the file. Resting is inactive and gets no
    // call at all, while Sleeper is active with a disabled component and gets Awake but no
    // OnEnable. Each object finishes both calls before the next one starts.
    EXPECT_EQ(ContentTestFollower::Log(),
              (std::vector<std::string>{"Leader.Awake leader=Crowd", "Leader.OnEnable", "Crowd.Awake leader=Leader",
                                        "Crowd.OnEnable", "Sleeper.Awake", "Guard.Awake leader=Leader", "Guard.OnEnable"}));

    GameObject* leader = GameObject::Find("Leader");
    GameObject* crowd = GameObject::Find("Crowd");
    GameObject* guard = GameObject::Find("Guard");
    // The pointers are followed below, so a missing object must end the test here.
    ASSERT_TRUE(leader && crowd && guard);
    // The file names only the object "Crowd"; the type of the field picks the follower on it.
    EXPECT_EQ(leader->GetComponent<ContentTestFollower>()->m_leader.get(), crowd->GetComponent<ContentTestFollower>());
    EXPECT_EQ(crowd->GetComponent<ContentTestFollower>()->m_target.get(), Child(leader, "Flag"));
    // The "." was written in guard.json and still means that file's root, here the instance
    // renamed from Guard0 to Guard.
    EXPECT_EQ(guard->GetComponent<ContentTestFollower>()->m_target.get(), guard);
    EXPECT_EQ(guard->scene(), &engine.scene());
}

// A copy must be complete in itself: references into the copied tree move to the copy, while
// references to other assets keep their target.
TEST_F(ContentTest, InstantiateRemapsInnerReferencesAndKeepsOuterOnes) {
    Write("swatches/red.json", R"({"tint": "#FF0000"})");
    Write("prefabs/other.json", R"({"name": "Other"})");
    Write("prefabs/unit.json", R"json({"name": "Unit",
      "components": [{"type": "ContentTestFollower", "fields": {
        "m_target": "Body", "m_marker": "Body:ContentTestMarker", "m_prefab": "@prefabs/other", "m_swatch": "@swatches/red"}}],
      "children": [{"name": "Body", "components": [{"type": "ContentTestMarker"}]}]})json");
    GameObject* asset = db->LoadPrefab("prefabs/unit");
    ASSERT_NE(asset, nullptr) << db->FirstErrorText();

    GameObject* clone = Object::Instantiate(asset);
    ASSERT_NE(clone, nullptr);
    auto* f = clone->GetComponent<ContentTestFollower>();
    GameObject* body = Child(clone, "Body");
    // Compared with the copy's own Body, then with the asset's, so a reference that still pointed
    // back into the prefab would be caught.
    EXPECT_EQ(f->m_target.get(), body);
    EXPECT_NE(f->m_target.get(), Child(asset, "Body"));
    EXPECT_EQ(f->m_marker.get(), body->GetComponent<ContentTestMarker>());
    // Other and the swatch lie outside the copied tree and stay shared.
    EXPECT_EQ(f->m_prefab.get(), db->LoadPrefab("prefabs/other"));
    EXPECT_EQ(f->m_swatch.get(), db->Load("@swatches/red"));
    // Only the copy is woken; loading the asset logged nothing.
    EXPECT_EQ(ContentTestFollower::Log(), (std::vector<std::string>{"Unit(Clone).Awake", "Unit(Clone).OnEnable"}));
}

TEST_F(ContentTest, ABrokenFileLeavesNothingBehind) {
    // Three objects and a component are made before the bad field is read.
    Write("prefabs/broken.json", R"json({"name": "A", "children": [{"name": "B"}, {"name": "C",
      "components": [{"type": "ContentTestFollower", "fields": {"m_speed": "fast"}}]}]})json");
    // The first object is fine; the second refers to a name that does not exist, so the whole
    // scene has to be refused.
    Write("scenes/broken.json", R"json({"objects": [{"name": "A", "components": [{"type": "ContentTestFollower"}]},
      {"name": "B", "components": [{"type": "ContentTestFollower", "fields": {"m_leader": "Ghost"}}]}]})json");

    EXPECT_EQ(db->LoadPrefab("prefabs/broken"), nullptr);
    EXPECT_EQ(db->LoadPrefab("prefabs/broken"), nullptr);  // the failure is remembered, not retried
    EXPECT_EQ(engine.assetScene().objectCount(), 0u);
    EXPECT_FALSE(db->LoadScene("scenes/broken"));
    // Object A was valid, yet it must not stay in the scene either.
    EXPECT_EQ(engine.scene().objectCount(), 0u);
    // No follower was woken, not even the valid one.
    EXPECT_TRUE(ContentTestFollower::Log().empty());
    // One error for the prefab, though it was asked for twice, and one for the scene.
    EXPECT_EQ(db->errors().size(), 2u);
}

// ---- broken files ----------------------------------------------------------------------------

struct BrokenCase {
    // Also becomes the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* label;
    // Pairs of file name and text. The list is empty when the case needs no more than the common
    // files or is about a missing one.
    std::vector<std::pair<std::string, std::string>> files;
    std::string load;      // "prefabs/..." to LoadPrefab, "scenes/..." to LoadScene, "@..." to Load
    std::string expected;  // a part of the first error's text
};

// Makes GoogleTest print the label for a case, whose texts can be a million characters long. It is
// found by argument lookup, so it must stay in the namespace of BrokenCase.
std::ostream& operator<<(std::ostream& out, const BrokenCase& c) { return out << c.label; }

class ContentErrorTest : public ContentTest, public ::testing::WithParamInterface<BrokenCase> {};

// An error reads "file: /path/to/key: message". A fault inside a nested prefab names the nested
// file, while a nested prefab that does not exist is reported at the key that asked for it.
TEST_P(ContentErrorTest, FirstErrorNamesFileWhereAndWhat) {
    const BrokenCase& c = GetParam();
    // Common targets for the cases: a valid prefab that has neither a follower nor a marker, and a
    // valid swatch.
    Write("prefabs/other.json", R"({"name": "Other", "children": [{"name": "Body"}]})");
    Write("swatches/red.json", R"({"tint": "#FF0000"})");
    // Written after the common files, so a case could replace one of them.
    for (const auto& [file, text] : c.files) Write(file, text);

    // The prefix picks the call, and the name is passed on whole, with its folder or its "@".
    bool loaded = c.load.starts_with("scenes/") ? db->LoadScene(c.load)
                  : c.load.starts_with("@")     ? db->Load(c.load) != nullptr
                                                : db->LoadPrefab(c.load) != nullptr;
    EXPECT_FALSE(loaded);
    // A match anywhere is enough, so a case may leave out the file name and give only the end of
    // the message.
    EXPECT_NE(db->FirstErrorText().find(c.expected), std::string::npos) << db->FirstErrorText();
}

// A prefab whose root has one follower with the given fields.
std::string FollowerWith(const std::string& fields) {
    // The child Body has no follower, which gives the wrongly typed reference an object that
    // exists but does not fit.
    return R"({"name": "Bad", "children": [{"name": "Body"}], "components": [{"type": "ContentTestFollower", "fields": )" +
           fields + "}]}";
}

const BrokenCase kBrokenCases[] = {
    {"malformed_json", {{"prefabs/bad.json", "{\"name\": \"Bad\",\n  \"tag\": }"}}, "prefabs/bad",
     "prefabs/bad.json: malformed JSON at byte 26: parse error at line 2, column 10"},
    {"unknown_component", {{"prefabs/bad.json", R"({"name": "Bad", "components": [{"type": "ContentTestNoSuch"}]})"}},
     "prefabs/bad", "prefabs/bad.json: /components/0/type: unknown component type 'ContentTestNoSuch'"},
    {"component_made_by_the_engine", {{"prefabs/bad.json", R"({"name": "Bad", "components": [{"type": "Transform"}]})"}},
     "prefabs/bad", "/components/0/type: 'Transform' cannot be created"},
    {"unknown_field", {{"prefabs/bad.json", FollowerWith(R"({"m_nope": 1})")}}, "prefabs/bad",
     "/components/0/fields/m_nope: unknown field 'm_nope' of ContentTestFollower"},
    {"string_for_float", {{"prefabs/bad.json", FollowerWith(R"({"m_speed": "fast"})")}}, "prefabs/bad",
     "prefabs/bad.json: /components/0/fields/m_speed: expected float, got string"},
    {"fraction_for_int", {{"prefabs/bad.json", FollowerWith(R"({"m_count": 1.5})")}}, "prefabs/bad",
     "/fields/m_count: expected int, got number 1.5"},
    {"short_vector", {{"prefabs/bad.json", FollowerWith(R"({"m_offset": [1, 2]})")}}, "prefabs/bad",
     "/fields/m_offset: expected Vector3 [x, y, z], got array of 2 numbers"},
    {"fixed_array_length", {{"prefabs/bad.json", FollowerWith(R"({"m_weights": [1, 2]})")}}, "prefabs/bad",
     "/fields/m_weights: expected array of float of exactly 3"},
    {"bad_list_element", {{"prefabs/bad.json", FollowerWith(R"({"m_squad": [{}, {"m_level": "high"}]})")}}, "prefabs/bad",
     "/fields/m_squad/1/m_level: expected int, got string"},
    {"unknown_record_field", {{"prefabs/bad.json", FollowerWith(R"({"m_stats": {"m_luck": 1}})")}}, "prefabs/bad",
     "/fields/m_stats/m_luck: unknown field 'm_luck' of ContentTestStats"},
    {"unknown_enum_name", {{"prefabs/bad.json", FollowerWith(R"({"m_mood": "Furious"})")}}, "prefabs/bad",
     "/fields/m_mood: unknown value 'Furious' of ContentTestMood; expected one of Calm, Angry, Sleepy"},
    {"bad_colour", {{"prefabs/bad.json", FollowerWith(R"({"m_tint": "#12"})")}}, "prefabs/bad",
     "/fields/m_tint: expected Color"},
    {"dangling_reference", {{"prefabs/bad.json", FollowerWith(R"({"m_target": "Stage 9/Target"})")}}, "prefabs/bad",
     "/fields/m_target: dangling reference 'Stage 9/Target': no such object"},
    {"wrongly_typed_reference", {{"prefabs/bad.json", FollowerWith(R"({"m_leader": "Body"})")}}, "prefabs/bad",
     "/fields/m_leader: expected a ContentTestFollower at 'Body' but it has none"},
    {"wrongly_typed_asset", {{"prefabs/bad.json", FollowerWith(R"({"m_swatch": "@prefabs/other"})")}}, "prefabs/bad",
     "/fields/m_swatch: expected a ContentTestSwatch at '@prefabs/other' but it has none"},
    {"missing_asset", {{"prefabs/bad.json", FollowerWith(R"({"m_swatch": "@swatches/gone"})")}}, "prefabs/bad",
     "/fields/m_swatch: missing file 'swatches/gone.json'"},
    {"unregistered_kind", {{"prefabs/bad.json", FollowerWith(R"({"m_prefab": "@sounds/boom"})")}}, "prefabs/bad",
     "no loader for asset kind 'sounds'"},
    {"nested_cycle",
     {{"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/b"}]})"},
      {"prefabs/b.json", R"({"name": "B", "children": [{"prefab": "prefabs/a"}]})"}},
     "prefabs/a", "prefabs/b.json: /children/0/prefab: prefab cycle: prefabs/a -> prefabs/b -> prefabs/a"},
    {"missing_file", {}, "prefabs/nope", "prefabs/nope.json: missing file 'prefabs/nope.json'"},
    {"missing_nested_prefab", {{"prefabs/bad.json", R"({"name": "Bad", "children": [{"prefab": "prefabs/gone"}]})"}},
     "prefabs/bad", "prefabs/bad.json: /children/0/prefab: missing file 'prefabs/gone.json'"},
    {"broken_nested_prefab",
     {{"prefabs/bad.json", R"({"name": "Bad", "children": [{"prefab": "prefabs/inner"}]})"},
      {"prefabs/inner.json", R"({"name": "Inner", "layer": true})"}},
     "prefabs/bad", "prefabs/inner.json: /layer: expected a layer name or number, got bool"},
    {"unknown_layer", {{"prefabs/bad.json", R"({"name": "Bad", "layer": "Nope"})"}}, "prefabs/bad",
     "prefabs/bad.json: /layer: unknown layer 'Nope'"},
    {"unknown_key", {{"prefabs/bad.json", R"({"name": "Bad", "colour": "red"})"}}, "prefabs/bad",
     "prefabs/bad.json: /colour: unknown key 'colour'"},
    {"missing_name", {{"prefabs/bad.json", R"({"tag": "X"})"}}, "prefabs/bad", "prefabs/bad.json: missing key 'name'"},
    {"dot_dot_in_prefab_path",
     {{"prefabs/bad.json", R"({"name": "Bad", "children": [{"prefab": "prefabs/../../secret"}]})"}}, "prefabs/bad",
     "/children/0/prefab: content path 'prefabs/../../secret' contains '..'"},
    {"absolute_asset_reference", {{"prefabs/bad.json", FollowerWith(R"({"m_prefab": "@/etc/prefabs/x"})")}}, "prefabs/bad",
     "content path '/etc/prefabs/x' is absolute"},
    {"unknown_override_target",
     {{"prefabs/bad.json", R"({"name": "Bad", "children": [{"prefab": "prefabs/other", "overrides": {"Arm": {"active": false}}}]})"}},
     "prefabs/bad", "/children/0/overrides/Arm: no object 'Arm' in the instance of prefabs/other"},
    {"override_of_a_missing_component",
     {{"prefabs/bad.json",
       R"({"name": "Bad", "children": [{"prefab": "prefabs/other", "overrides": {"Body:ContentTestMarker": {"m_fill": 1}}}]})"}},
     "prefabs/bad", "/children/0/overrides/Body:ContentTestMarker: 'Body' has no ContentTestMarker"},
    {"enabled_on_a_plain_component",
     {{"prefabs/bad.json", R"({"name": "Bad", "components": [{"type": "ContentTestMarker", "enabled": false}]})"}},
     "prefabs/bad", "/components/0/enabled: 'ContentTestMarker' is not a behaviour"},
    {"scene_dangling_reference",
     {{"scenes/bad.json",
       R"({"objects": [{"name": "A", "components": [{"type": "ContentTestFollower", "fields": {"m_leader": "Ghost"}}]}]})"}},
     "scenes/bad", "scenes/bad.json: /objects/0/components/0/fields/m_leader: dangling reference 'Ghost': no such object"},
    {"component_of_an_asset_root", {}, "@prefabs/other:ContentTestMarker", "'@prefabs/other' has no ContentTestMarker"},
    // A million deep used to overflow the stack while the value was built or freed.
    {"million_deep_prefab", {{"prefabs/bad.json", "{\"name\": \"Bad\", \"tag\": " + std::string(1000000, '[')}},
     "prefabs/bad", "prefabs/bad.json: nested deeper than 128 levels at byte 151"},
    {"million_deep_nested_prefab",
     {{"prefabs/bad.json", R"({"name": "Bad", "children": [{"prefab": "prefabs/deep"}]})"},
      {"prefabs/deep.json", std::string(1000000, '[') + std::string(1000000, ']')}},
     "prefabs/bad", "prefabs/deep.json: nested deeper than 128 levels at byte 129"},
    {"million_deep_scene", {{"scenes/bad.json", "{\"objects\": " + std::string(1000000, '[')}}, "scenes/bad",
     "scenes/bad.json: nested deeper than 128 levels at byte 140"},
};

// The function at the end names each test after its label instead of its index.
INSTANTIATE_TEST_SUITE_P(ContentFiles, ContentErrorTest, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.label); });

TEST_F(ContentTest, ValidateAllReportsEveryBrokenFile) {
    // Refers to a swatch that is written only on the next line; the order does not matter, as
    // nothing is read before ValidateAll.
    Write("prefabs/good.json", R"({"name": "Good", "components": [{"type": "ContentTestFollower", "fields": {"m_swatch": "@swatches/red"}}]})");
    Write("swatches/red.json", R"({"tint": "#FF0000"})");
    // Two problems in one file: loading goes on after the first.
    Write("prefabs/ui/bad.json", R"({"name": "Bad", "layer": "Nope", "components": [{"type": "ContentTestNoSuch"}]})");
    // Well-formed JSON whose reference leads nowhere, so the check of a scene has to go as far as
    // binding references.
    Write("scenes/bad.json", R"({"objects": [{"name": "A", "components": [{"type": "ContentTestFollower", "fields": {"m_target": "Ghost"}}]}]})");
    // Has no '#', so LoadSwatch itself reports the error.
    Write("swatches/dull.json", R"({"tint": "grey"})");
    Write("settings.json", "not json at all");  // not content of any kind: skipped

    std::vector<ContentError> errors = db->ValidateAll();
    // A set, since a file may give several errors; the bad prefab's are counted separately.
    std::set<std::string> files;
    int inBadPrefab = 0;
    for (const ContentError& e : errors) {
        files.insert(e.file);
        if (e.file == "prefabs/ui/bad.json") ++inBadPrefab;
    }
    EXPECT_EQ(files, (std::set<std::string>{"prefabs/ui/bad.json", "scenes/bad.json", "swatches/dull.json"}));
    // One for the unknown layer and one for the unknown component type.
    EXPECT_EQ(inBadPrefab, 2);
    // The broken files do not keep a good one from loading afterwards.
    EXPECT_NE(db->LoadPrefab("prefabs/good"), nullptr);
    EXPECT_EQ(engine.scene().objectCount(), 0u);  // scenes are only checked
}

}  // namespace
