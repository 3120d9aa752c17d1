/*
 * Gives each object its handle and instance id, and screens requests to destroy it or keep it
 * across scene loads. Destroy frees nothing itself: it passes a delayed request to the engine and
 * an immediate one to the owning live scene.
 */
#include "platform/core/Object.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Scene.h"

namespace {
int g_nextInstanceId = 1;
}

// Registration happens in the base constructor, so the handle already resolves while derived
// constructors are still running.
Object::Object() : handle_(HandleTable::Register(this)), instanceId_(g_nextInstanceId++) {}

// The base destructor runs last, so the handle stays valid throughout the derived destructors.
Object::~Object() { HandleTable::Release(handle_); }

void Object::Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;
    if (delaySeconds > 0.0f) {
        engine->DestroyLater(object, delaySeconds);
        return;
    }
    // A component without a game object yields null, as an asset does, and is refused below.
    auto owningScene = [](Object* o) -> Scene* {
        if (auto* go = dynamic_cast<GameObject*>(o)) return go->scene();
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject() ? c->gameObject()->scene() : nullptr;
        return nullptr;
    };
    Scene* scene = owningScene(object);
    if (!scene) {
        Debug::LogError("Destroy: '" + object->name + "' is an asset or has no scene; assets are never destroyed");
        return;
    }
    if (!scene->isLive()) {
        Debug::LogError("Destroy: '" + object->name + "' belongs to the asset scene; clone it and destroy the clone");
        return;
    }
    scene->RequestDestroy(object);
}

void Object::DontDestroyOnLoad(Object* target) {
    GameObject* go = dynamic_cast<GameObject*>(target);
    // A component stands for its game object, so one on a child object fails the parent test
    // below.
    if (auto* c = dynamic_cast<Component*>(target)) go = c->gameObject();
    if (!go || !go->scene() || !go->scene()->isLive() || go->transform()->parent()) {
        Debug::LogWarning("DontDestroyOnLoad: '" + (target ? target->name : std::string("null")) +
                          "' is not a root object of the live scene (nor a component on one); it goes with the scene");
        return;
    }
    go->dontDestroyOnLoad_ = true;
}

void Object::DeadRefAccess() {
    std::fprintf(stderr, "fatal: a Ref to a freed or empty object was dereferenced; check it with if (ref) first\n");
    std::abort();
}
