#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

class PhysicsWorld;

// How AddForce and AddTorque change the velocity (at the next physics step, step dt):
// Force dv = F*dt/m, Acceleration dv = F*dt, Impulse dv = F/m, VelocityChange dv = F.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };
const EnumNameTable& ReflectEnum(ForceMode);

// Axes a body may not move along or turn about (world axes). Combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
const EnumNameTable& ReflectEnum(RigidbodyConstraints);
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) != RigidbodyConstraints::None; }

// A simulated body. Colliders on its object and on children without a nearer body make
// its shape; without any it still falls. Values are the component's own and reach the
// physics at the next step, so they can be set before the body is in the world.
class Rigidbody : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    float mass() const { return m_mass; }
    void SetMass(float value);  // at least 1e-7
    // Linear drag: every step v <- v * max(0, 1 - drag * dt); 50 or more stops a body at once.
    float drag() const { return m_drag; }
    void SetDrag(float value);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float value);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool value) { m_useGravity = value; }
    // A kinematic body ignores forces, gravity and contacts; MovePosition moves it so that it
    // pushes dynamic bodies out of its way. Switching stops the body.
    bool isKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool value);
    RigidbodyConstraints constraints() const { return m_constraints; }
    void SetConstraints(RigidbodyConstraints value);
    float maxAngularVelocity() const { return m_maxAngularVelocity; }  // radians per second
    void SetMaxAngularVelocity(float value);

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& value);
    Vector3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void SetAngularVelocity(const Vector3& value);

    // The object's pose; setting it teleports the body at the next step.
    Vector3 position() const { return transform()->position(); }
    void SetPosition(const Vector3& value) { transform()->SetPosition(value); }
    Quaternion rotation() const { return transform()->rotation(); }
    void SetRotation(const Quaternion& value) { transform()->SetRotation(value); }

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Moves the body to the pose at the next step: a kinematic body sweeps there (and pushes),
    // a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // A body falls asleep once it, and every body it touches, has moved slower than 0.1 m/s
    // (and 0.1 rad/s) for 0.4 s; asleep it is not simulated and gets no OnCollisionStay. It
    // wakes on a force, torque or velocity that is not zero, MovePosition/MoveRotation, being
    // moved by game code, WakeUp, an awake body touching it, or a kinematic body moving
    // against it (a kinematic body that stands still wakes nothing).
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    RigidbodyConstraints m_constraints = RigidbodyConstraints::None;
    float m_maxAngularVelocity = 7.0f;

    // Runtime state, never copied by Instantiate.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    Vector3 force_, acceleration_, impulse_, velocityChange_;  // summed until the next step
    Vector3 torque_, angularAcceleration_, angularImpulse_, angularVelocityChange_;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    bool wake_ = false;           // something asked the body to move: wake it at the next step
    bool sleepRequested_ = false;
    bool propsDirty_ = true;      // mass, kinematic or constraints changed since the last step
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};
