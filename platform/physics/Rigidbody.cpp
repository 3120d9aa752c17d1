/*
 * Records what game code asks of a body, for the physics to apply at its next step. Setters clamp
 * and store values, force and torque calls add into one sum per mode, and move, wake and sleep
 * calls leave flags. PhysicsWorld, a friend of the class, can reach these private fields; here it
 * is called only to add or remove the body and to ask whether it sleeps. Changes of mass,
 * kinematic state or constraints raise propsDirty_, while moves and pushes that are not zero raise
 * wake_.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/physics/PhysicsWorld.h"

const EnumNameTable& ReflectEnum(ForceMode) {
    // The values must match the enum and are not consecutive: Acceleration is 5, so an entry's
    // position is not its value.
    static const EnumNameTable names{{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}};
    return names;
}

const EnumNameTable& ReflectEnum(RigidbodyConstraints) {
    // The combined names are sums of single bits: 2 + 4 + 8 = 14, 16 + 32 + 64 = 112, and 14 + 112
    // = 126.
    static const EnumNameTable names{{"None", 0},
                                     {"FreezePositionX", 2},
                                     {"FreezePositionY", 4},
                                     {"FreezePositionZ", 8},
                                     {"FreezeRotationX", 16},
                                     {"FreezeRotationY", 32},
                                     {"FreezeRotationZ", 64},
                                     {"FreezePosition", 14},
                                     {"FreezeRotation", 112},
                                     {"FreezeAll", 126}};
    return names;
}

void Rigidbody::Reflect(ClassBuilder& r) {
    r.Field("m_mass", &Rigidbody::m_mass);
    r.Field("m_drag", &Rigidbody::m_drag);
    r.Field("m_angularDrag", &Rigidbody::m_angularDrag);
    r.Field("m_useGravity", &Rigidbody::m_useGravity);
    r.Field("m_isKinematic", &Rigidbody::m_isKinematic);
    r.Field("m_constraints", &Rigidbody::m_constraints);
    r.Field("m_maxAngularVelocity", &Rigidbody::m_maxAngularVelocity);
}

void Rigidbody::SetMass(float value) {
    // The floor keeps F/m finite: a mass of 0 or -3 is stored as 1e-7.
    m_mass = std::max(value, 1e-7f);
    propsDirty_ = true;
}

void Rigidbody::SetDrag(float value) { m_drag = std::max(value, 0.0f); }
void Rigidbody::SetAngularDrag(float value) { m_angularDrag = std::max(value, 0.0f); }

void Rigidbody::SetIsKinematic(bool value) {
    // Setting the current value again must not reach the lines below, which would stop a moving
    // body.
    if (m_isKinematic == value) return;
    m_isKinematic = value;
    velocity_ = angularVelocity_ = Vector3::zero;
    propsDirty_ = true;
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    m_constraints = value;
    propsDirty_ = true;
}

void Rigidbody::SetMaxAngularVelocity(float value) { m_maxAngularVelocity = std::max(value, 0.0f); }

// As in the reference engine, only a push that is not zero wakes a sleeping body.
void Rigidbody::SetVelocity(const Vector3& value) {
    velocity_ = value;
    if (value.sqrMagnitude() > 0.0f) wake_ = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    angularVelocity_ = value;
    if (value.sqrMagnitude() > 0.0f) wake_ = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // The modes differ in their use of mass and dt, so their sums stay apart. Two Force calls of 3
    // and 4 along one axis leave 7 in force_.
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        case ForceMode::Impulse: impulse_ += force; break;
        case ForceMode::VelocityChange: velocityChange_ += force; break;
    }
    if (force.sqrMagnitude() > 0.0f) wake_ = true;
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(transform()->TransformDirection(force), mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        case ForceMode::Acceleration: angularAcceleration_ += torque; break;
        case ForceMode::Impulse: angularImpulse_ += torque; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
    }
    if (torque.sqrMagnitude() > 0.0f) wake_ = true;
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform()->TransformDirection(torque), mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
    // Unlike a force, a target replaces the one before it. The flag is needed because any
    // position, zero included, is a valid target.
    movePosition_ = position;
    hasMovePosition_ = true;
    wake_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    moveRotation_ = Quaternion::Normalize(rotation);
    hasMoveRotation_ = true;
    wake_ = true;
}

// A body that is in no world counts as awake.
bool Rigidbody::IsSleeping() const { return world_ && world_->IsBodySleeping(this); }

void Rigidbody::WakeUp() {
    wake_ = true;
    sleepRequested_ = false;
}

void Rigidbody::Sleep() {
    // Sleep and WakeUp each clear the other's flag, so the later of the two calls wins.
    sleepRequested_ = true;
    wake_ = false;
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Find("Rigidbody")) world->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}
