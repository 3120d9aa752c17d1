#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// Base of components that exist once per scene. Instance() keeps the first one found in
// the live scene, or makes a scene object "[Singleton]<type name>" carrying a new one.
template <class T>
class Singleton : public Behaviour {
public:
    static T* Instance() {
        if (T* kept = _instance.get()) return kept;
        T* found = Object::FindObjectOfType<T>();
        if (!found) {
            GameObject* holder = GameObject::Create("[Singleton]" + ClassOf<T>().name);
            found = holder->AddComponent<T>();
        }
        _instance = Ref<T>(found);
        return found;
    }

private:
    static inline Ref<T> _instance;
};
