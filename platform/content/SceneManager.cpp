/*
 * Replaces the running content scene with another one between frames. LoadScene, ReloadActiveScene
 * and RequestLoad only store a name in pending_; AfterFrame takes that name, has the asset
 * database check the scene, empties the live scene and builds the new one through Load. Load also
 * works alone, but it unloads nothing first, so objects already in the scene stay.
 */
#include "platform/content/SceneManager.h"

#include <vector>

#include "platform/content/AssetDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace {
// OnDestroy handlers may make new objects while the scene goes; a few rounds catch those.
constexpr int kUnloadRounds = 8;
}

SceneManager::SceneManager(AssetDatabase& assets) : assets_(assets) {}

SceneManager* SceneManager::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSubsystem<SceneManager>() : nullptr;
}

bool SceneManager::LoadScene(const std::string& name) {
    SceneManager* manager = Current();
    if (!manager) {
        Debug::LogError("SceneManager.LoadScene('" + name + "'): the engine has no scene manager");
        return false;
    }
    manager->RequestLoad(name);
    return true;
}

bool SceneManager::ReloadActiveScene() {
    SceneManager* manager = Current();
    if (!manager || manager->active_.empty()) {
        Debug::LogError("SceneManager.ReloadActiveScene: no scene has been loaded to reload");
        return false;
    }
    manager->RequestLoad(manager->active_);
    return true;
}

bool SceneManager::Load(const std::string& name) {
    if (!assets_.LoadScene(name)) return false;
    // Both are updated before the event, so sceneLoaded handlers already see the new name and
    // count. A failed build returns earlier and leaves them unchanged.
    active_ = name;
    ++loads_;
    sceneLoaded.Invoke(name);
    return true;
}

// A later request in the same frame replaces an earlier one, and an empty name counts as no
// request.
void SceneManager::RequestLoad(const std::string& name) { pending_ = name; }

void SceneManager::UnloadLiveScene() {
    Scene& live = Engine::Current().scene();
    for (int round = 0; round < kUnloadRounds; ++round) {
        // The roots to destroy are gathered first, so the scene's own list is not being walked
        // while objects are destroyed.
        std::vector<GameObject*> doomed;
        for (Transform* root : live.roots())
            if (!root->gameObject()->dontDestroyOnLoad() && !root->gameObject()->IsDestroyRequested())
                doomed.push_back(root->gameObject());
        if (doomed.empty()) return;
        for (GameObject* go : doomed) Object::Destroy(go);
        live.FlushDestroyed();
    }
    Debug::LogWarning("SceneManager: objects made while the scene was unloaded kept making more; some are left");
}

void SceneManager::AfterFrame() {
    if (pending_.empty()) return;
    // Taken out and cleared before any handler runs, so a load requested during the swap stays
    // pending for the next AfterFrame. The clear is needed because a moved-from string has
    // unspecified contents.
    const std::string name = std::move(pending_);
    pending_.clear();
    const std::vector<ContentError> errors = assets_.CheckScene(name);
    if (!errors.empty()) {
        std::string text;
        for (const ContentError& e : errors) text += "\n  " + e.ToString();
        Debug::LogError("SceneManager: scene '" + name + "' cannot be loaded; the running scene stays:" + text);
        return;
    }
    // Empty when no scene was loaded before: the roots are still removed, but sceneUnloaded is not
    // raised.
    const std::string unloaded = active_;
    UnloadLiveScene();
    if (!unloaded.empty()) sceneUnloaded.Invoke(unloaded);
    Debug::Log(name == unloaded ? "SceneManager: scene '" + name + "' loads again"
                                : "SceneManager: scene '" + name + "' loads in place of '" + unloaded + "'");
    if (!Load(name)) {
        // Not expected after a clean check of the same (cached) file.
        Debug::LogError("SceneManager: scene '" + name + "' failed while it was built; the game cannot go on");
        active_.clear();
        Engine::Current().Quit();
    }
}
