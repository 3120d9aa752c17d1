/*
 * Keeps the body kinematic so physics forces do not move it, and measures how far the object
 * travelled between physics steps.
 */
#include "crowd/Hero.h"

#include "effects/EffectProc.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"

void Hero::Reflect(ClassBuilder& r) {
    r.Field("m_vehicle", &Hero::m_vehicle);
    r.Field("m_speed", &Hero::m_speed);
}

void Hero::Awake() {
    m_rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
    if (m_rb) m_rb->SetIsKinematic(true);
    m_isOnRail = m_isActive = m_isCrashed = m_isReady = false;
    if (m_vehicle) m_animator = Ref<Animator>(m_vehicle->GetComponent<Animator>());
    proc = Ref<EffectProc>(EffectProc::GetProc(gameObject()));
    m_startSpeed = m_speed;
}

void Hero::FixedUpdate() {
    const Vector3 pos = transform()->position();
    // A displacement, not a velocity: going from x = 2 to x = 2.5 in one step gives 0.5.
    m_moveVector = pos - m_lastPos;
    m_lastPos = pos;
}
