// Template members of GameObject, Component and Object that need the whole object model.
// Included at the end of GameObject.h.
#pragma once
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

class Cloner {
public:
    // Clones the tree of `original` into the live scene under `parent`; see Object::Instantiate.
    static GameObject* Clone(const GameObject* original, Transform* parent, bool keepWorldPose,
                             const Vector3* position, const Quaternion* rotation);
    // The clone's counterpart of a component of the original tree.
    static Component* Counterpart(const GameObject* originalRoot, GameObject* cloneRoot, const Component* original);
};

Scene& LiveSceneOfCurrentEngine();

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_->children())
        if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (auto& c : go->components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        const auto& kids = go->transform_->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) continue;
        if (T* found = go->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return gameObject_->GetComponentInChildren<T>(includeInactive); }
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

namespace instantiate_detail {
inline const GameObject* RootOf(const GameObject* go) { return go; }
inline const GameObject* RootOf(const Component* c) { return c->gameObject(); }

template <class T>
T* Result(const T* original, GameObject* clone) {
    if (!clone) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        (void)original;
        return clone;
    } else {
        return static_cast<T*>(Cloner::Counterpart(original->gameObject(), clone, original));
    }
}
}  // namespace instantiate_detail

template <class T>
T* Object::Instantiate(const T* original) {
    if (!original) return nullptr;
    return instantiate_detail::Result(original, Cloner::Clone(instantiate_detail::RootOf(original), nullptr, true, nullptr, nullptr));
}

template <class T>
T* Object::Instantiate(const T* original, Transform* parent, bool instantiateInWorldSpace) {
    if (!original) return nullptr;
    return instantiate_detail::Result(
        original, Cloner::Clone(instantiate_detail::RootOf(original), parent, instantiateInWorldSpace, nullptr, nullptr));
}

template <class T>
T* Object::Instantiate(const T* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    if (!original) return nullptr;
    return instantiate_detail::Result(
        original, Cloner::Clone(instantiate_detail::RootOf(original), parent, true, &position, &rotation));
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    LiveSceneOfCurrentEngine().ForEachObject(
        [&](GameObject* go) {
            for (auto& c : go->components())
                if (auto* t = ComponentCast<T>(c.get()); t && !t->IsDestroyRequested()) {
                    found = t;
                    return true;
                }
            return false;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    LiveSceneOfCurrentEngine().ForEachObject(
        [&](GameObject* go) {
            for (auto& c : go->components())
                if (auto* t = ComponentCast<T>(c.get()); t && !t->IsDestroyRequested()) out.push_back(t);
        },
        includeInactive);
    return out;
}
