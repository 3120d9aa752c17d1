#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/time/Coroutine.h"

class Collider;
struct Collision;

// A component with an enabled flag and the engine's lifecycle calls. The engine calls
// Update, FixedUpdate and LateUpdate only on types that override them (see ClassInfo).
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, on an object that is active in the hierarchy, and not yet freed.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics messages, delivered after each physics step to the behaviours of both objects
    // (and of the body's object for a child collider). Handlers may change the scene freely.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    // A particle of a system with collision on hit `other` (called on the system's object
    // and on the object hit).
    virtual void OnParticleCollision(GameObject* /*other*/) {}

    // Delayed calls of reflected methods by name, on the scaled game clock. They survive
    // deactivation of the object and die with it.
    void Invoke(const std::string& methodName, float delaySeconds);
    void InvokeRepeating(const std::string& methodName, float delaySeconds, float repeatRateSeconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& methodName);
    bool IsInvoking(const std::string& methodName) const;
    bool IsInvoking() const;

    // Runs the routine's first step at once; later steps are resumed by the engine after
    // Update. Routines stop when the object is deactivated or destroyed. On an inactive (or
    // destroyed) object nothing of the routine runs: an error is logged and the handle is empty.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

private:
    friend class Scene;
    friend class Cloner;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;  // OnEnable was the last of OnEnable/OnDisable we sent
    bool inStartQueue_ = false;
};
