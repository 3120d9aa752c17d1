#include "platform/core/Scene.h"

#include <algorithm>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GuardedCall.h"
#include "platform/time/CoroutineScheduler.h"
#include "platform/time/InvokeScheduler.h"

Scene::Scene(Kind kind) : kind_(kind) {}

Scene::~Scene() {
    tearingDown_ = true;
    if (isLive()) {
        // Quitting: every object hears OnDisable/OnDestroy, as when it is destroyed.
        std::vector<Transform*> rootsCopy = roots_;
        for (Transform* r : rootsCopy) RequestDestroy(r->gameObject());
        FlushDestroyed();
    }
    roots_.clear();
    objects_.clear();
}

GameObject* Scene::CreateObject(const std::string& objectName) {
    auto* go = new GameObject();
    go->name = objectName;
    go->scene_ = this;
    auto* t = new Transform();
    t->gameObject_ = go;
    t->class_ = &ClassOf<Transform>();
    go->transform_ = t;
    go->components_.emplace_back(t);
    objects_.emplace_back(go);
    roots_.push_back(t);
    return go;
}

void Scene::AddRoot(Transform* t) { roots_.push_back(t); }

void Scene::RemoveRoot(Transform* t) {
    auto it = std::find(roots_.begin(), roots_.end(), t);
    if (it != roots_.end()) roots_.erase(it);
}

void Scene::OnComponentAdded(Component* component) {
    auto* b = ComponentCast<Behaviour>(component);
    if (!b || !isLive()) return;
    pendingBehaviours_.push_back(b);
    if (suspended_ == 0) SyncBehaviour(b);
}

namespace {
// The behaviours of a subtree in hierarchy order, held by Ref: the calls made on them may
// add or remove objects of this very tree.
std::vector<Ref<Behaviour>> BehavioursOf(GameObject* root) {
    std::vector<Ref<Behaviour>> behaviours;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        for (auto& c : go->components())
            if (auto* b = ComponentCast<Behaviour>(c.get())) behaviours.emplace_back(b);
        const auto& kids = go->transform()->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    return behaviours;
}
}  // namespace

void Scene::ActivateTree(GameObject* root) {
    for (auto& b : BehavioursOf(root))
        if (b) SyncBehaviour(b.get());
}

void Scene::OnActiveChanged(GameObject* root) {
    if (!isLive() || suspended_ > 0) return;
    Engine& engine = Engine::Current();
    for (auto& ref : BehavioursOf(root)) {
        Behaviour* b = ref.get();
        if (!b) continue;
        if (!b->gameObject()->activeInHierarchy()) engine.coroutines().StopAll(b);
        SyncBehaviour(b);
    }
}

void Scene::SyncBehaviour(Behaviour* b) {
    // While a tree is being built, ActivateTree delivers everything once it is whole.
    if (!isLive() || suspended_ > 0 || b->IsDestroyRequested()) return;
    GameObject* go = b->gameObject();
    if (!b->awoken_ && go->activeInHierarchy()) {
        b->awoken_ = true;
        GuardedCall("Awake", b, [b] { b->Awake(); });
        if (b->IsDestroyRequested()) return;
    }
    bool wantEnabled = b->awoken_ && b->enabled_ && go->activeInHierarchy();
    if (wantEnabled && !b->enableDelivered_) {
        b->enableDelivered_ = true;
        if (!b->started_ && !b->inStartQueue_) {
            b->inStartQueue_ = true;
            startQueue_.push_back(b);
        }
        GuardedCall("OnEnable", b, [b] { b->OnEnable(); });
    } else if (!wantEnabled && b->enableDelivered_) {
        b->enableDelivered_ = false;
        GuardedCall("OnDisable", b, [b] { b->OnDisable(); });
    }
}

void Scene::MergePending() {
    for (Behaviour* b : pendingBehaviours_) {
        if (b->IsDestroyRequested()) continue;
        uint32_t flags = b->GetClass().callbacks;
        if (flags & kCallUpdate) updateList_.push_back(b);
        if (flags & kCallFixedUpdate) fixedList_.push_back(b);
        if (flags & kCallLateUpdate) lateList_.push_back(b);
    }
    pendingBehaviours_.clear();
}

void Scene::RunStarts() {
    // Start runs once, just before a behaviour's first update, and only while it is enabled.
    // A behaviour started here that enables another sees it started at the next boundary.
    if (startQueue_.empty() || !startRefs_.empty()) return;  // a Start inside a Start: the next boundary
    // Usually only behaviours of inactive objects wait here, and then nothing changes.
    if (std::none_of(startQueue_.begin(), startQueue_.end(),
                     [](const Behaviour* b) { return b->IsDestroyRequested() || b->isActiveAndEnabled(); }))
        return;
    startBatch_.swap(startQueue_);
    startRefs_.assign(startBatch_.begin(), startBatch_.end());
    startBatch_.clear();
    for (size_t i = 0; i < startRefs_.size(); ++i) {
        Behaviour* b = startRefs_[i].get();
        if (!b) continue;
        if (b->IsDestroyRequested()) {
            b->inStartQueue_ = false;
            continue;
        }
        if (!b->isActiveAndEnabled()) {
            startQueue_.push_back(b);  // waits until enabled again
            continue;
        }
        b->inStartQueue_ = false;
        b->started_ = true;
        GuardedCall("Start", b, [b] { b->Start(); });
    }
    startRefs_.clear();
}

template <class Call>
void Scene::RunPhase(const char* phase, std::vector<Behaviour*>& list, Call call) {
    MergePending();
    RunStarts();
    MergePending();  // behaviours made inside Start join from this phase's boundary too
    ++iterating_;
    const size_t count = list.size();  // additions during the phase wait for the next one
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i];
        if (b->started_ && b->enableDelivered_ && !b->IsDestroyRequested()) GuardedCall(phase, b, [&call, b] { call(b); });
    }
    --iterating_;
}

void Scene::RunFixedUpdate() { RunPhase("FixedUpdate", fixedList_, [](Behaviour* b) { b->FixedUpdate(); }); }
void Scene::RunUpdate() { RunPhase("Update", updateList_, [](Behaviour* b) { b->Update(); }); }
void Scene::RunLateUpdate() { RunPhase("LateUpdate", lateList_, [](Behaviour* b) { b->LateUpdate(); }); }

void Scene::RequestDestroy(Object* object) {
    if (object->IsDestroyRequested()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        MarkSubtreeDestroyed(go);
    } else if (auto* t = dynamic_cast<Transform*>(object)) {
        Debug::LogError("Destroy: the Transform of '" + t->gameObject()->name + "' cannot be removed; destroy its GameObject");
        return;
    } else {
        object->MarkDestroyRequested();
    }
    pendingDestroy_.push_back(object);
}

void Scene::MarkSubtreeDestroyed(GameObject* go) {
    go->MarkDestroyRequested();
    for (auto& c : go->components_) c->MarkDestroyRequested();
    for (Transform* child : go->transform_->children()) MarkSubtreeDestroyed(child->gameObject());
}

void Scene::FlushDestroyed() {
    if (pendingDestroy_.empty()) return;
    std::vector<GameObject*> deadObjects;
    std::vector<Component*> deadComponents;
    // Whether an object dies in this flush is a flag on it (Object::freeing_), not a set: the
    // lists below are filtered by it, and something dies in most frames of a fight.
    auto dead = [](const Object* o) { return o->freeing_; };
    auto take = [](Object* o) { return !std::exchange(o->freeing_, true); };  // false if taken already

    auto farewell = [&](Behaviour* b) {
        if (b->enableDelivered_) {
            b->enableDelivered_ = false;
            GuardedCall("OnDisable", b, [b] { b->OnDisable(); });
        }
        if (b->awoken_) GuardedCall("OnDestroy", b, [b] { b->OnDestroy(); });
    };
    // OnDestroy may destroy more; keep going until nothing new is queued.
    while (!pendingDestroy_.empty()) {
        std::vector<Object*> batch;
        batch.swap(pendingDestroy_);
        for (Object* o : batch) {
            if (dead(o)) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                std::vector<GameObject*> subtree{go};
                for (size_t i = 0; i < subtree.size(); ++i)
                    for (Transform* child : subtree[i]->transform_->children()) subtree.push_back(child->gameObject());
                for (GameObject* g : subtree) {
                    if (!take(g)) continue;
                    deadObjects.push_back(g);
                    // A farewell may add components to this object: walk a copy.
                    std::vector<Component*> parts;
                    for (auto& c : g->components_) parts.push_back(c.get());
                    for (Component* c : parts) take(c);
                    for (Component* c : parts)
                        if (auto* b = ComponentCast<Behaviour>(c)) farewell(b);
                }
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (!take(c)) continue;
                deadComponents.push_back(c);
                if (auto* b = ComponentCast<Behaviour>(c)) farewell(b);
            }
        }
    }

    // Components added by a farewell die with their object too.
    for (GameObject* g : deadObjects)
        for (auto& c : g->components_) take(c.get());

    auto isDead = [](const Behaviour* b) { return b->freeing_; };
    std::erase_if(updateList_, isDead);
    std::erase_if(fixedList_, isDead);
    std::erase_if(lateList_, isDead);
    std::erase_if(pendingBehaviours_, isDead);
    std::erase_if(startQueue_, isDead);

    for (Component* c : deadComponents)
        if (!dead(c->gameObject())) c->gameObject()->RemoveComponent(c);

    // Detach the topmost dead objects from the living hierarchy, then free them all.
    for (GameObject* g : deadObjects) {
        Transform* t = g->transform_;
        Transform* parent = t->parent();
        if (parent && dead(parent->gameObject())) continue;
        if (parent) {
            auto& siblings = parent->children_;
            siblings.erase(std::find(siblings.begin(), siblings.end(), t));
        } else {
            RemoveRoot(t);
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return g->freeing_; });
}
