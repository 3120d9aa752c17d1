// Loading the running scene again at the end of a frame.
#include <string>
#include <vector>

#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneManager.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/GameObject.h"
#include "tests/TempFolder.h"
#include "tests/platform/EngineFixture.h"

// Outside the unnamed namespace: content names the probe by its plain type name.
std::vector<std::string> g_sceneLog;

// Notes its lifecycle with its object's name; counts its objects in class-level state, the
// kind the game resets on purpose when the scene is loaded again.
class SceneReloadProbe : public Behaviour {
public:
    // Registers the method under the name that Invoke is given as a string in the reload test.
    static void Reflect(ClassBuilder& r) { r.Method("Late", &SceneReloadProbe::Late); }
    // Only Awake changes this from within the probe; OnDestroy does not lower it. It therefore
    // counts the probes awakened since the last reset, which is why the unload message can say 2
    // after both have been destroyed.
    static inline int s_alive = 0;

    void Awake() override {
        ++s_alive;
        Note("Awake");
    }
    void Start() override { Note("Start"); }
    void Update() override {
        // Most probes have no callback, and calling an empty std::function would throw.
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override { Note("OnDestroy"); }
    void Late() { Note("Late"); }

    std::function<void()> onUpdate;

private:
    void Note(const char* what) { g_sceneLog.push_back(gameObject()->name + "." + what); }
};

namespace {

class SceneManagerTest : public EngineTest {
protected:
    SceneManagerTest() {
        ComponentFactory::Register<SceneReloadProbe>();
        // The log and the counter are global and would otherwise carry over from the previous
        // test.
        g_sceneLog.clear();
        SceneReloadProbe::s_alive = 0;
        assets = engine.AddSubsystem(std::make_unique<AssetDatabase>(folder.path()));
        // The manager holds on to the database by reference, so the database is added first;
        // subsystems go in reverse order, which takes the manager down before it.
        scenes = engine.AddSubsystem(std::make_unique<SceneManager>(*assets));
        std::filesystem::create_directories(folder.File("scenes"));
        folder.Write("scenes/main.json", R"({"objects": [
            {"name": "Game", "components": [{"type": "SceneReloadProbe"}], "children": [{"name": "Child"}]},
            {"name": "Level", "components": [{"type": "SceneReloadProbe"}]}]})");
        // This runs after the old objects' OnDestroy and before the new objects' Awake. Resetting
        // the counter in sceneLoaded instead would wipe out the new scene's count, since that
        // event comes after Awake.
        scenes->sceneUnloaded.Subscribe([](const std::string& name) {
            g_sceneLog.push_back("unloaded " + name + " with " + std::to_string(SceneReloadProbe::s_alive) + " alive");
            SceneReloadProbe::s_alive = 0;  // the game's reset hook
        });
        scenes->sceneLoaded.Subscribe([](const std::string& name) { g_sceneLog.push_back("loaded " + name); });
    }
    // Gives null both when no object has the name and when the object has no probe.
    static SceneReloadProbe* Probe(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<SceneReloadProbe>() : nullptr;
    }

    TempFolder folder;
    AssetDatabase* assets = nullptr;
    SceneManager* scenes = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(SceneManagerTest, AReloadAskedForInAFrameHappensWhenTheFrameIsOverAndResetsClassState) {
    ASSERT_TRUE(scenes->Load("scenes/main")) << assets->FirstErrorText();
    GameObject* kept = GameObject::Create("Bot");
    Object::DontDestroyOnLoad(kept);
    Frames(1);
    // A Ref turns false once its object is destroyed, so it can still be asked after the reload,
    // when a plain pointer would dangle.
    Ref<SceneReloadProbe> oldGame(Probe("Game"));
    oldGame->Invoke("Late", 0.5f);  // dies with its owner
    bool stillThereAfterTheCall = false;
    // The reload is requested from inside the Update of an object that the reload will destroy.
    // Finding Level right after the call shows that the scene is not torn down under the running
    // code.
    oldGame->onUpdate = [&] {
        EXPECT_TRUE(SceneManager::ReloadActiveScene());
        stillThereAfterTheCall = GameObject::Find("Level") != nullptr;
    };
    g_sceneLog.clear();
    Frames(1);
    EXPECT_TRUE(stillThereAfterTheCall);
    // The whole old scene goes before the new one wakes up. No Start appears yet, because the new
    // probes start in a later frame.
    EXPECT_EQ(g_sceneLog, (Log{"Game.OnDestroy", "Level.OnDestroy", "unloaded scenes/main with 2 alive", "Game.Awake", "Level.Awake",
                          "loaded scenes/main"}));
    EXPECT_FALSE(oldGame);
    EXPECT_EQ(SceneReloadProbe::s_alive, 2);  // counted again from zero by the new scene
    ASSERT_NE(Probe("Game"), nullptr);
    EXPECT_NE(GameObject::Find("Game/Child"), nullptr);
    EXPECT_EQ(GameObject::Find("Bot"), kept);
    // The first load and the reload both count.
    EXPECT_EQ(scenes->loadCount(), 2);
    g_sceneLog.clear();
    Frames(60);
    EXPECT_EQ(g_sceneLog, (Log{"Game.Start", "Level.Start"}));  // the old routine's delayed call never runs
}

TEST_F(SceneManagerTest, ABrokenSceneLeavesTheRunningSceneAsItIs) {
    ASSERT_TRUE(scenes->Load("scenes/main"));
    Frames(1);
    Ref<SceneReloadProbe> game(Probe("Game"));
    folder.Write("scenes/broken.json", R"({"objects": [{"name": "Game", "components": [{"type": "NoSuchType"}]}]})");
    std::vector<std::string> errors;
    // The handler writes to a local vector by reference, so it has to be unsubscribed before the
    // test ends.
    auto token = Debug::logMessageReceived().Subscribe([&](const std::string& m, const std::string&, LogType type) {
        if (type == LogType::Error) errors.push_back(m);
    });
    g_sceneLog.clear();
    // True only means that the request was accepted. The file is read when the frame ends, and the
    // failure then shows up as a logged error.
    ASSERT_TRUE(SceneManager::LoadScene("scenes/broken"));
    Frames(1);
    Debug::logMessageReceived().Unsubscribe(token);
    // The probe is alive and the log is empty, so neither OnDestroy nor the unload event ran: the
    // new scene is checked before the old one is given up.
    EXPECT_TRUE(game);
    EXPECT_TRUE(g_sceneLog.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scene 'scenes/broken' cannot be loaded"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("NoSuchType"), std::string::npos) << errors[0];
    EXPECT_EQ(scenes->activeSceneName(), "scenes/main");
    EXPECT_FALSE(engine.quitRequested());
}

TEST_F(SceneManagerTest, NothingToReloadBeforeAScene) {
    // The counter is shared by the whole program, so the test compares against its value
    // beforehand and not against zero.
    const int errorsBefore = Debug::errorCount();
    EXPECT_FALSE(SceneManager::ReloadActiveScene());
    EXPECT_EQ(Debug::errorCount(), errorsBefore + 1);
    // Runs a frame to show that the refused request did not stay queued.
    Frames(1);
    EXPECT_EQ(scenes->loadCount(), 0);
}

TEST_F(SceneManagerTest, OnlyRootObjectsCanBeKept) {
    ASSERT_TRUE(scenes->Load("scenes/main"));
    std::vector<std::string> warnings;
    auto token = Debug::logMessageReceived().Subscribe([&](const std::string& m, const std::string&, LogType type) {
        if (type == LogType::Warning) warnings.push_back(m);
    });
    GameObject* child = GameObject::Find("Game/Child");
    Object::DontDestroyOnLoad(child);
    Object::DontDestroyOnLoad(Probe("Level"));  // a component on a root keeps its object
    Debug::logMessageReceived().Unsubscribe(token);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'Child' is not a root object"), std::string::npos) << warnings[0];
    // Both are taken before the reload, to tell the original objects from the new scene's objects
    // of the same names. The child goes down with its parent Game.
    Ref<GameObject> childRef(child), level(GameObject::Find("Level"));
    SceneManager::ReloadActiveScene();
    Frames(1);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(level);
    // The kept Level and the scene's new one.
    int levels = 0;
    // The comparison adds 1 for each root named Level.
    for (Transform* t : engine.scene().roots()) levels += t->gameObject()->name == "Level";
    EXPECT_EQ(levels, 2);
}

}  // namespace
