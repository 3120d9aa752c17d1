#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"

class Behaviour;
class Component;
class GameObject;
class Object;
class Transform;

// Owns the GameObjects of one scene and runs the lifecycle of their behaviours. The live
// scene is updated every frame; the asset scene holds loaded prefabs, which never get a
// lifecycle call. Structural changes made during a phase are queued and merged at the
// next phase boundary; destroyed objects are freed at one point, FlushDestroyed().
class Scene {
public:
    enum class Kind { Live, Assets };
    explicit Scene(Kind kind);
    ~Scene();  // tears down every object (OnDisable, OnDestroy on a live scene)
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool isLive() const { return kind_ == Kind::Live; }
    const std::vector<Transform*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    // Depth-first over the whole hierarchy in sibling order; a visitor returning true stops.
    template <class F>
    void ForEachObject(F&& visit, bool includeInactive = true) const;

    // The lifecycle phases, called by the engine's frame in this order.
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed();

    // While suspended (building a clone), added components wait for ActivateTree().
    void SuspendLifecycle() { ++suspended_; }
    void ResumeLifecycle() { --suspended_; }
    void ActivateTree(GameObject* root);  // Awake/OnEnable the subtree as its state asks

private:
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    friend class Object;

    GameObject* CreateObject(const std::string& name);
    void OnComponentAdded(Component* component);
    void OnActiveChanged(GameObject* root);  // after activeInHierarchy flags were refreshed
    void SyncBehaviour(Behaviour* b);         // deliver Awake / OnEnable / OnDisable as due
    void RequestDestroy(Object* object);
    void MarkSubtreeDestroyed(GameObject* go);
    void AddRoot(Transform* t);
    void RemoveRoot(Transform* t);
    void MergePending();
    void RunStarts();
    template <class Call>
    void RunPhase(const char* phase, std::vector<Behaviour*>& list, Call call);

    Kind kind_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // ownership; order is meaningless
    std::vector<Transform*> roots_;
    std::vector<Behaviour*> updateList_, fixedList_, lateList_;
    std::vector<Behaviour*> pendingBehaviours_;  // added since the last phase boundary
    std::vector<Behaviour*> startQueue_;
    // RunStarts' working copies, kept so that behaviours waiting to be enabled again cost no
    // allocation in every phase.
    std::vector<Behaviour*> startBatch_;
    std::vector<Ref<Behaviour>> startRefs_;
    std::vector<Object*> pendingDestroy_;
    int suspended_ = 0;
    int iterating_ = 0;
    bool tearingDown_ = false;
};

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

template <class F>
void Scene::ForEachObject(F&& visit, bool includeInactive) const {
    std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if constexpr (std::is_same_v<decltype(visit(go)), bool>) {
            if (visit(go)) return;
        } else {
            visit(go);
        }
        const auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
}
