/*
 * Enters a collider into the physics world while it is enabled, and passes edits of its settings
 * on to that world through ShapeChanged.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

void Collider::Reflect(ClassBuilder& r) {
    r.Field("m_isTrigger", &Collider::m_isTrigger);
    r.Field("m_center", &Collider::m_center);
    r.Field("m_hasMaterial", &Collider::m_hasMaterial);
    r.Field("m_material", &Collider::m_material);
}

void Collider::SetIsTrigger(bool value) {
    if (m_isTrigger == value) return;
    m_isTrigger = value;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& value) {
    m_center = value;
    ShapeChanged();
}

void Collider::SetSharedMaterial(const PhysicMaterial* value) {
    m_hasMaterial = value != nullptr;
    m_material = value ? *value : PhysicMaterial{};
    ShapeChanged();
}

// Starts at the collider's own object and climbs, so the nearest body wins; a disabled one is
// passed over and the search continues above it.
Rigidbody* Collider::attachedRigidbody() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* body = t->gameObject()->GetComponent<Rigidbody>(); body && body->isActiveAndEnabled()) return body;
    return nullptr;
}

void Collider::ShapeChanged() {
    // Without a world there is nobody to tell: the edit just stays in the fields.
    if (world_) world_->ColliderChanged(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Find("Collider")) world->AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}
