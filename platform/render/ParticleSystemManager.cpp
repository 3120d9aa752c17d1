#include "platform/render/ParticleSystemManager.h"

#include <algorithm>

#include "platform/core/ComponentCast.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

void ParticleSystemManager::Update(float deltaTime) {
    iterating_ = true;
    const size_t count = systems_.size();
    for (size_t i = 0; i < count; ++i) {
        if (systems_[i].idle) continue;
        ParticleSystem* s = systems_[i].system.get();
        if (s && s->isActiveAndEnabled()) s->Simulate(deltaTime);
    }
    // Every system has moved before anyone hears of a hit, so a handler that writes another
    // system's particles (splat marks) is not overwritten by that system's own step.
    for (size_t i = 0; i < count; ++i) {
        if (systems_[i].idle) continue;
        ParticleSystem* s = systems_[i].system.get();
        if (!s || !s->collision.sendCollisionMessages) continue;
        Ref<GameObject> self(s->gameObject());
        const std::vector<Ref<GameObject>>& hit = s->collidedObjects();
        for (size_t h = 0; h < hit.size(); ++h) {
            Ref<GameObject> other = hit[h];
            if (self) Send(self.get(), other.get());
            if (other && self) Send(other.get(), self.get());
        }
    }
    // A stopped system without hits left to clear does nothing until it plays again.
    for (size_t i = 0; i < count; ++i) {
        Entry& e = systems_[i];
        if (ParticleSystem* s = e.system.get(); s && !e.idle) e.idle = s->isStopped() && s->collidedObjects().empty();
    }
    iterating_ = false;
    if (std::exchange(holes_, false)) std::erase_if(systems_, [](const Entry& e) { return !e.system; });
}

void ParticleSystemManager::Send(GameObject* to, GameObject* other) {
    if (!to || !other) return;
    // Handlers may add components (appended); none is removed before the end of the frame.
    const size_t count = to->components().size();
    for (size_t i = 0; i < count && i < to->components().size(); ++i)
        if (auto* b = ComponentCast<Behaviour>(to->components()[i].get())) b->OnParticleCollision(other);
}

std::vector<ParticleSystemManager::Entry>::iterator ParticleSystemManager::Find(ParticleSystem* system) {
    const Ref<ParticleSystem> ref(system);
    return std::find_if(systems_.begin(), systems_.end(), [&](const Entry& e) { return e.system == ref; });
}

void ParticleSystemManager::Add(ParticleSystem* system) {
    if (Find(system) == systems_.end()) systems_.push_back({Ref<ParticleSystem>(system), false});
}

void ParticleSystemManager::Remove(ParticleSystem* system) {
    auto it = Find(system);
    if (it == systems_.end()) return;
    if (iterating_) {
        it->system = nullptr;
        holes_ = true;
    } else {
        systems_.erase(it);
    }
}

void ParticleSystemManager::Wake(ParticleSystem* system) {
    if (auto it = Find(system); it != systems_.end()) it->idle = false;
}

void RegisterParticleTypes() { ComponentFactory::Register<ParticleSystem>(); }
