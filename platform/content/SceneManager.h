#pragma once
#include <string>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Event.h"

class AssetDatabase;

// Which content scene is running, and loading one in its place: a restart of the game, or a
// fresh start after the save was cleared. A load asked for during a frame happens once that
// frame has been drawn (AfterFrame), never in the middle of the game's callbacks:
//   1. the new scene is built in a scratch scene first; if it has errors they are logged and
//      the running scene stays as it is;
//   2. every root object not kept by Object::DontDestroyOnLoad is destroyed and freed
//      (OnDisable, OnDestroy), with its delayed calls and wait routines;
//   3. sceneUnloaded is raised: the game resets its class-level state there, on purpose;
//   4. the scene is built into the live scene (Awake, OnEnable; Start before the next
//      frame's first update) and sceneLoaded is raised.
class SceneManager : public EngineSubsystem {
public:
    explicit SceneManager(AssetDatabase& assets);

    // The current engine's scene manager, or null.
    static SceneManager* Current();
    // The reference engine's calls, on the current engine: both are done at the end of the
    // frame. False, with the reason logged, when there is no scene manager or no scene yet.
    static bool LoadScene(const std::string& name);
    static bool ReloadActiveScene();

    // Builds a scene at once (the program's first scene); false on content errors.
    bool Load(const std::string& name);
    void RequestLoad(const std::string& name);
    const std::string& activeSceneName() const { return active_; }
    bool loadPending() const { return !pending_.empty(); }
    int loadCount() const { return loads_; }  // scenes built so far

    // Both carry the scene's name. Handlers registered by the program outlive every scene;
    // a component that subscribes should pass itself as the owner.
    Event<const std::string&> sceneUnloaded;
    Event<const std::string&> sceneLoaded;

    void AfterFrame() override;

private:
    void UnloadLiveScene();

    AssetDatabase& assets_;
    std::string active_;
    std::string pending_;
    int loads_ = 0;
};
