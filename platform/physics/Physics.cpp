/*
 * Forwards the static physics calls to the PhysicsWorld of the running engine, looked up anew on
 * each call, so no state is kept here. Without a world the setters do nothing, the getters return
 * the defaults and the queries find nothing. The text given to Find is the name shown in its error
 * message. The file also registers the component types that make up the physics of a scene.
 */
#include "platform/physics/Physics.h"

#include "platform/core/ComponentFactory.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {
// The answer when there is no world to ask; a world answers with its own value.
constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};
}

Vector3 Physics::gravity() {
    PhysicsWorld* world = PhysicsWorld::Find("Physics.gravity");
    return world ? world->gravity() : kDefaultGravity;
}

void Physics::SetGravity(const Vector3& value) {
    // Without a world the value is dropped, so gravity() goes on returning the default.
    if (PhysicsWorld* world = PhysicsWorld::Find("Physics.gravity")) world->SetGravity(value);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* world = PhysicsWorld::Find("Physics.queriesHitTriggers");
    return world ? world->queriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (PhysicsWorld* world = PhysicsWorld::Find("Physics.queriesHitTriggers")) world->SetQueriesHitTriggers(value);
}

bool Physics::autoSyncTransforms() {
    PhysicsWorld* world = PhysicsWorld::Find("Physics.autoSyncTransforms");
    // Without a world this is false, unlike queriesHitTriggers, whose fallback is true.
    return world && world->autoSyncTransforms();
}

void Physics::SetAutoSyncTransforms(bool value) {
    if (PhysicsWorld* world = PhysicsWorld::Find("Physics.autoSyncTransforms")) world->SetAutoSyncTransforms(value);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Find("Physics.SyncTransforms")) world->SyncTransforms();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction query) {
    PhysicsWorld* world = PhysicsWorld::Find("Physics.Raycast");
    // The signed mask is reinterpreted bit for bit: AllLayers (~0) becomes 0xFFFFFFFF, and
    // DefaultRaycastLayers (~4) becomes 0xFFFFFFFB, with bit 2 clear. Without a world `hit` is
    // left untouched, so read it after a true result.
    return world && world->Raycast(origin, direction, &hit, maxDistance, static_cast<uint32_t>(layerMask), query);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction query) {
    PhysicsWorld* world = PhysicsWorld::Find("Physics.Raycast");
    // The null hit asks just whether something is in the way.
    return world && world->Raycast(origin, direction, nullptr, maxDistance, static_cast<uint32_t>(layerMask), query);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction query) {
    std::vector<RaycastHit> hits;
    // Without a world the list stays empty, so callers can loop over the result without a check.
    if (PhysicsWorld* world = PhysicsWorld::Find("Physics.RaycastAll"))
        world->RaycastAll(origin, direction, hits, maxDistance, static_cast<uint32_t>(layerMask), query);
    return hits;
}

void RegisterPhysicsTypes() {
    // PhysicMaterial is missing from this list because it is a plain struct held by colliders and
    // not a component.
    ComponentFactory::Register<Rigidbody>();
    ComponentFactory::Register<BoxCollider>();
    ComponentFactory::Register<SphereCollider>();
    ComponentFactory::Register<CapsuleCollider>();
    ComponentFactory::Register<MeshCollider>();
    ComponentFactory::Register<ConstantForce>();
}
