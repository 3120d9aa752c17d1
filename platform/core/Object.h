#pragma once
#include <string>
#include <vector>

#include "platform/core/HandleTable.h"

class GameObject;
class Transform;
struct Quaternion;
struct Vector3;

// The base of everything the engine can hand out by Ref: scene objects, components and
// assets. Objects never move in memory; their owners free them only at the end of a frame.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    int GetInstanceID() const { return instanceId_; }
    HandleTable::Handle handle() const { return handle_; }
    // Destroy() was called: the object is still alive until the end of this frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    // Marks a scene object or component for removal at the end of the frame (after
    // delaySeconds of game time when given). Assets are never destroyed this way.
    static void Destroy(Object* object, float delaySeconds = 0.0f);

    // Clones a prefab or a live scene object (or the object of a component) into the live
    // scene; references inside the cloned tree are remapped to the clones.
    template <class T>
    static T* Instantiate(const T* original);
    template <class T>
    static T* Instantiate(const T* original, Transform* parent, bool instantiateInWorldSpace = false);
    template <class T>
    static T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);

    // Keeps a root object (or the root object of a component) and its whole tree alive when
    // the scene is loaded again (SceneManager). Anything else gets a warning and no change.
    static void DontDestroyOnLoad(Object* target);

    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    [[noreturn]] static void DeadRefAccess();

protected:
    friend class Scene;
    friend class GameObject;
    void MarkDestroyRequested() { destroyRequested_ = true; }

private:
    HandleTable::Handle handle_;
    int instanceId_;
    bool destroyRequested_ = false;
    bool freeing_ = false;  // taken by the end-of-frame flush that frees it (Scene::FlushDestroyed)
};
