#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Vector3.h"

class PhysicsWorld;
class Rigidbody;

// Pushes the Rigidbody on its object every physics step, as AddForce / AddTorque in
// ForceMode::Force: `force` and `torque` in world space, the relative ones in the body's.
class ConstantForce : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    Vector3 force() const { return m_force; }
    void SetForce(const Vector3& value) { m_force = value; }
    Vector3 relativeForce() const { return m_relativeForce; }
    void SetRelativeForce(const Vector3& value) { m_relativeForce = value; }
    Vector3 torque() const { return m_torque; }
    void SetTorque(const Vector3& value) { m_torque = value; }
    Vector3 relativeTorque() const { return m_relativeTorque; }
    void SetRelativeTorque(const Vector3& value) { m_relativeTorque = value; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Apply();  // once per step, before the bodies move

    Vector3 m_force;
    Vector3 m_relativeForce;
    Vector3 m_torque;
    Vector3 m_relativeTorque;

    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};
