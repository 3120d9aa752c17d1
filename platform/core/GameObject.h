#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassInfo.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Object.h"

class Scene;
class Transform;

// A node of a scene: name, tag, layer, activation, a Transform and ordered components.
// Owned by its scene; game code keeps Ref<GameObject>.
class GameObject final : public Object {
public:
    std::string tag = "Untagged";
    int layer = 0;

    // Creates an object with a Transform at the root of the given scene (default: the
    // live scene of the current engine). The scene owns it.
    static GameObject* Create(const std::string& name = "GameObject", Scene* scene = nullptr);
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(const std::string& value) const { return tag == value; }
    // Object::DontDestroyOnLoad was called on this root: a scene load keeps its tree.
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(ClassOf<T>()));
    }
    // Adds a component by its reflected class; null (with a logged error) when abstract.
    Component* AddComponent(const ClassInfo& cls);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    Component* GetComponent(const ClassInfo& cls) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // First active object with this name in the live scene; a path with '/' walks children.
    static GameObject* Find(const std::string& nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    GameObject() = default;
    friend class Scene;
    friend class Transform;
    friend class Cloner;
    friend class Object;
    void RemoveComponent(Component* component);  // at the end-of-frame flush only
    void RefreshActiveInHierarchy(bool parentActive);

    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
};

#include "platform/core/GameObject.inl"
