/*
 * Adds the stored forces and torques to the Rigidbody on the same object whenever Apply runs, and
 * joins or leaves the physics world as the component is enabled or disabled.
 */
#include "platform/physics/ConstantForce.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

void ConstantForce::Reflect(ClassBuilder& r) {
    r.Field("m_force", &ConstantForce::m_force);
    r.Field("m_relativeForce", &ConstantForce::m_relativeForce);
    r.Field("m_torque", &ConstantForce::m_torque);
    r.Field("m_relativeTorque", &ConstantForce::m_relativeTorque);
}

void ConstantForce::Apply() {
    // Looked up on each call, so a body added, removed or disabled in between is noticed without
    // registering again.
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body || !body->isActiveAndEnabled()) return;
    if (m_force.sqrMagnitude() > 0.0f) body->AddForce(m_force);
    if (m_relativeForce.sqrMagnitude() > 0.0f) body->AddRelativeForce(m_relativeForce);
    if (m_torque.sqrMagnitude() > 0.0f) body->AddTorque(m_torque);
    if (m_relativeTorque.sqrMagnitude() > 0.0f) body->AddRelativeTorque(m_relativeTorque);
}

void ConstantForce::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Find("ConstantForce")) world->AddConstantForce(this);
}

void ConstantForce::OnDisable() {
    if (world_) world_->RemoveConstantForce(this);
}
