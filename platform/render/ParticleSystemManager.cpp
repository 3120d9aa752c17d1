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
        ParticleSystem* s = systems_[i].get();
        if (s && s->isActiveAndEnabled()) s->Simulate(deltaTime);
    }
    // Every system has moved before anyone hears of a hit, so a handler that writes another
    // system's particles (splat marks) is not overwritten by that system's own step.
    for (size_t i = 0; i < count; ++i) {
        ParticleSystem* s = systems_[i].get();
        if (!s || !s->collision.sendCollisionMessages) continue;
        Ref<GameObject> self(s->gameObject());
        const std::vector<Ref<GameObject>>& hit = s->collidedObjects();
        for (size_t h = 0; h < hit.size(); ++h) {
            Ref<GameObject> other = hit[h];
            if (self) Send(self.get(), other.get());
            if (other && self) Send(other.get(), self.get());
        }
    }
    iterating_ = false;
    if (std::exchange(holes_, false)) std::erase_if(systems_, [](const Ref<ParticleSystem>& r) { return !r; });
}

void ParticleSystemManager::Send(GameObject* to, GameObject* other) {
    if (!to || !other) return;
    // Handlers may add components (appended); none is removed before the end of the frame.
    const size_t count = to->components().size();
    for (size_t i = 0; i < count && i < to->components().size(); ++i)
        if (auto* b = ComponentCast<Behaviour>(to->components()[i].get())) b->OnParticleCollision(other);
}

void ParticleSystemManager::Add(ParticleSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), Ref<ParticleSystem>(system)) == systems_.end())
        systems_.push_back(Ref<ParticleSystem>(system));
}

void ParticleSystemManager::Remove(ParticleSystem* system) {
    auto it = std::find(systems_.begin(), systems_.end(), Ref<ParticleSystem>(system));
    if (it == systems_.end()) return;
    if (iterating_) {
        *it = nullptr;
        holes_ = true;
    } else {
        systems_.erase(it);
    }
}

void RegisterParticleTypes() { ComponentFactory::Register<ParticleSystem>(); }
