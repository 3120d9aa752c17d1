#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

class Collider;
class ConstantForce;
class Rigidbody;

// The engine subsystem that owns the Bullet world. Whoever creates the engine adds it before
// any physics component is enabled: engine.AddSubsystem(std::make_unique<PhysicsWorld>()).
//
// Each fixed step: scene changes reach Bullet (new, removed and resized colliders, moved
// transforms, kinematic switches), then forces, gravity and drag change the velocities, one
// Bullet step of fixedDeltaTime runs, dynamic bodies write their pose back to their
// Transform and the touching pairs are compared with the last step's. AfterFixedStep then
// delivers the enter, stay and exit messages.
class PhysicsWorld : public EngineSubsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine. Null when none was added; then one error per engine
    // names `user`, the first thing that needed it.
    static PhysicsWorld* Find(const char* user);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& value) { gravity_ = value; }
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }
    bool autoSyncTransforms() const { return autoSyncTransforms_; }
    void SetAutoSyncTransforms(bool value) { autoSyncTransforms_ = value; }
    // Contact solver passes per step; 6, the reference engine's default (Bullet's own is 10).
    int solverIterations() const;
    void SetSolverIterations(int value);

    // See Physics::Raycast; `hit` may be null.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction query);
    void RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits, float maxDistance,
                    uint32_t layerMask, QueryTriggerInteraction query);
    // Brings moved transforms into the world now instead of at the next step.
    void SyncTransforms();

    int bodyCount() const;
    int colliderCount() const;
    int touchingPairCount() const;

    void FixedStep(float fixedDeltaTime) override;
    void AfterFixedStep() override;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class ConstantForce;

    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);  // its touching pairs end without exit messages
    void ColliderChanged(Collider* collider);
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    bool IsBodySleeping(const Rigidbody* body) const;
    void AddConstantForce(ConstantForce* force);
    void RemoveConstantForce(ConstantForce* force);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers_ = true;
    bool autoSyncTransforms_ = false;
};
