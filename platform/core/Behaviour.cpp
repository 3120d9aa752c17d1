/*
 * Forwards a behaviour's requests to its scene and to the current engine's schedulers for delayed
 * calls and coroutines. The behaviour passes itself as the owner when it starts work, and the same
 * pointer later selects what to cancel or query. Only enabled_ is changed here directly.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/time/CoroutineScheduler.h"
#include "platform/time/InvokeScheduler.h"

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // Set before the sync, because SyncBehaviour receives only the behaviour and not the new
    // value.
    enabled_ = value;
    if (GameObject* go = gameObject()) go->scene()->SyncBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject() && gameObject()->activeInHierarchy(); }

void Behaviour::Invoke(const std::string& methodName, float delaySeconds) {
    // The negative repeat rate marks a call that happens once.
    Engine::Current().invokes().Schedule(this, methodName, delaySeconds, -1.0f);
}

void Behaviour::InvokeRepeating(const std::string& methodName, float delaySeconds, float repeatRateSeconds) {
    Engine::Current().invokes().Schedule(this, methodName, delaySeconds, repeatRateSeconds);
}

// A null name means every method of this behaviour, here and in IsInvoking.
void Behaviour::CancelInvoke() { Engine::Current().invokes().Cancel(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& methodName) { Engine::Current().invokes().Cancel(this, &methodName); }
bool Behaviour::IsInvoking(const std::string& methodName) const { return Engine::Current().invokes().IsPending(this, &methodName); }
bool Behaviour::IsInvoking() const { return Engine::Current().invokes().IsPending(this, nullptr); }

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
    return Engine::Current().coroutines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(CoroutineHandle handle) { Engine::Current().coroutines().Stop(handle); }
void Behaviour::StopAllCoroutines() { Engine::Current().coroutines().StopAll(this); }
