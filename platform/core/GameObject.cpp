/*
 * Creates scene nodes, keeps their active state in step with their ancestors, manages their
 * components and finds them by name, path or tag. activeInHierarchy_ caches the result of
 * activeSelf_ and the parent's cached value, so a change has to be pushed down the tree at once.
 * The scene is told of activation changes and new components only after the object's own state is
 * complete. The searches look in the current engine's live scene, so they need a running engine.
 */
#include "platform/core/GameObject.h"

#include <sstream>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

Scene& LiveSceneOfCurrentEngine() { return Engine::Current().scene(); }

GameObject* GameObject::Create(const std::string& objectName, Scene* scene) {
    if (!scene) scene = &LiveSceneOfCurrentEngine();
    return scene->CreateObject(objectName);
}

GameObject::~GameObject() {
    // Components go first, the Transform last, so none of them sees a half-made object.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    Transform* parent = transform_->parent();
    bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : true;
    bool before = activeInHierarchy_;
    RefreshActiveInHierarchy(parentActive);
    // The scene hears of it only when the effective state flips: switching on an object under an
    // inactive parent sets activeSelf_ but leaves activeInHierarchy_ false. It is told once, for
    // the top object, after the whole subtree has its new flags.
    if (before != activeInHierarchy_) scene_->OnActiveChanged(this);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    // A child whose own activeSelf_ is off stays inactive whatever is passed down, so reactivating
    // a parent brings back just the children that were on.
    for (Transform* child : transform_->children()) child->gameObject()->RefreshActiveInHierarchy(activeInHierarchy_);
}

Component* GameObject::AddComponent(const ClassInfo& cls) {
    if (!cls.create) {
        Debug::LogError("AddComponent: '" + cls.name + "' cannot be added (abstract, or made by the engine)");
        return nullptr;
    }
    if (IsDestroyRequested()) {
        Debug::LogWarning("AddComponent: '" + name + "' is being destroyed; the component dies with it");
    }
    Component* c = cls.create();
    // Owner and class are filled in after the constructor has run, so a component's constructor
    // cannot use gameObject() or GetClass(). Both must be set before the scene is told.
    c->gameObject_ = this;
    c->class_ = &cls;
    components_.emplace_back(c);
    scene_->OnComponentAdded(c);
    return c;
}

// Returns the first match in component order; a class without an isInstance test matches nothing.
Component* GameObject::GetComponent(const ClassInfo& cls) const {
    for (auto& c : components_)
        if (cls.isInstance && cls.isInstance(c.get())) return c.get();
    return nullptr;
}

void GameObject::RemoveComponent(Component* component) {
    for (auto it = components_.begin(); it != components_.end(); ++it)
        if (it->get() == component) {
            // Erasing frees the component, so the caller's pointer dangles from here on; the
            // others keep their order.
            components_.erase(it);
            return;
        }
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
    Scene& scene = LiveSceneOfCurrentEngine();
    auto slash = nameOrPath.find('/');
    if (slash == std::string::npos) {
        GameObject* found = nullptr;
        scene.ForEachObject(
            [&](GameObject* go) {
                // An object marked for destruction stays in the scene until the flush, so it is
                // skipped here.
                if (go->name != nameOrPath || go->IsDestroyRequested()) return false;
                found = go;
                return true;
            },
            false);
        return found;
    }
    // A leading '/' anchors the path at a root object.
    std::string first = nameOrPath.substr(0, slash);
    std::string rest = nameOrPath.substr(slash + 1);
    // "/Root/Arm/Hand" arrives with an empty first part and becomes first "Root", rest "Arm/Hand".
    // "/Root" leaves rest empty, which selects the root itself.
    if (first.empty()) {
        auto next = rest.find('/');
        first = rest.substr(0, next);
        rest = next == std::string::npos ? std::string() : rest.substr(next + 1);
    }
    for (Transform* root : scene.roots()) {
        GameObject* go = root->gameObject();
        // Roots may share a name: if the rest of the path is missing or inactive under one, the
        // search goes on to the next.
        if (go->name != first || !go->activeInHierarchy()) continue;
        Transform* t = rest.empty() ? root : root->Find(rest);
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tagName) {
    GameObject* found = nullptr;
    LiveSceneOfCurrentEngine().ForEachObject(
        [&](GameObject* go) {
            if (go->tag != tagName || go->IsDestroyRequested()) return false;
            found = go;
            return true;
        },
        false);
    return found;
}

// Collects the matches in the order the scene visits them; the list is empty when nothing carries
// the tag.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tagName) {
    std::vector<GameObject*> out;
    LiveSceneOfCurrentEngine().ForEachObject(
        [&](GameObject* go) {
            if (go->tag == tagName && !go->IsDestroyRequested()) out.push_back(go);
        },
        false);
    return out;
}
