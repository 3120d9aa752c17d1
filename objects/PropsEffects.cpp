/*
 * Tips a prop once when a collider tagged "Player" enters its trigger. OnTriggerEnter derives the
 * tilt from the vehicle's direction of movement and the side on which it passes, then applies it
 * either as three timed rotations or as an angular velocity. isWorked is set before anything else
 * happens, so later contacts are ignored.
 */
#include "objects/PropsEffects.h"

#include <cmath>
#include <memory>

#include "crowd/Hero.h"
#include "effects/EffectProc.h"
#include "effects/FxRotateX.h"
#include "effects/FxRotateY.h"
#include "effects/FxRotateZ.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "services/SoundsMan.h"

namespace {
constexpr float kTipSeconds = 0.2f;
// Where the vehicle will be a few steps on, to tell which side of the prop it passes.
constexpr float kLookAheadSteps = 5.0f;
}  // namespace

void PropsEffects::Reflect(ClassBuilder& r) {
    r.Field("m_effectPower", &PropsEffects::m_effectPower);
    r.Field("m_yRotatePower", &PropsEffects::m_yRotatePower);
    r.Field("m_dontCollde", &PropsEffects::m_dontCollde);
    r.Field("m_useFx", &PropsEffects::m_useFx);
}

void PropsEffects::Awake() {
    isWorked = false;
    proc = Ref<EffectProc>(EffectProc::GetProc(gameObject()));
}

void PropsEffects::OnTriggerEnter(Collider* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    if (isWorked || !go || !go->CompareTag("Player")) return;
    isWorked = true;
    SoundsMan::Play("prop_trigger", 0.0f);
    if (m_dontCollde) gameObject()->tag = "NoCollide";

    const Hero* hero = go->GetComponentInParent<Hero>();
    // With no Hero on the vehicle or above it the movement counts as zero, and the side is judged
    // from the vehicle's present position alone.
    const Vector3 m = hero ? hero->m_moveVector : Vector3::zero;
    const Vector3 n = m.normalized();
    const Vector3 q = (go->transform()->position() + m * kLookAheadSteps) - transform()->position();
    const Vector3 p = n * m_effectPower;
    float s = 0.0f, k = 0.0f;
    // The larger component of the movement picks the axis, and the side is read on the other one.
    // Moving along +z with power 2 gives p.z = 2 and k = 1; a vehicle passing at larger x has s =
    // 1, so z turns by +2, and on the other side by -2. The twist changes sign with the side as
    // well.
    if (std::fabs(p.x) > std::fabs(p.z)) {
        s = Mathf::Sign(q.z);
        k = p.x < 0.0f ? 1.0f : -1.0f;
    } else {
        s = Mathf::Sign(q.x);
        k = p.z < 0.0f ? -1.0f : 1.0f;
    }
    const float ks = k * s;
    if (m_useFx) {
        if (!proc) return;
        const Vector3 e = transform()->eulerAngles();
        proc->ClearEffects();
        proc->AddEffect(std::make_unique<FxRotateX>(e.x, e.x + ks * p.x, false, kTipSeconds, true));
        proc->AddEffect(std::make_unique<FxRotateY>(e.y, e.y - ks * m_yRotatePower, false, kTipSeconds, true));
        proc->AddEffect(std::make_unique<FxRotateZ>(e.z, e.z + ks * p.z, false, kTipSeconds, false));
    } else if (Rigidbody* body = GetComponent<Rigidbody>()) {
        body->SetAngularVelocity(Vector3(ks * p.x, -ks * m_yRotatePower, ks * p.z));
    }
}
