/*
 * Carries a shot from its shooter to the first thing that stops it. SetDamage hands over the
 * damage, the side and the shooter's callback; the sweep in FixedUpdate and both trigger events
 * then lead to Hit, which decides by tag. These paths can report the same target, so Gone is asked
 * before each Hit to keep one bullet from hurting twice.
 */
#include "combat/Bullet.h"

#include "combat/Unit.h"
#include "game/AssetCointainer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace {
// The collider may sit on a part of the body, so the object with the rigidbody is tried second.
Unit* UnitOf(Collider* collider) {
    if (Unit* unit = collider->GetComponent<Unit>()) return unit;
    Rigidbody* body = collider->attachedRigidbody();
    return body ? body->GetComponent<Unit>() : nullptr;
}

void HitFx(GameObject* fx, GameObject* at) {
    if (fx) Object::Instantiate(fx, at->transform()->position() + Vector3::up * 0.5f, Quaternion::identity, nullptr);
}
}  // namespace

void Bullet::Reflect(ClassBuilder& r) { r.Field("m_damage", &Bullet::m_damage); }

void Bullet::SetDamage(float damage, std::function<void()> Stopfight, bool isFollowerShooting, GameObject* shooter) {
    m_damage = damage;
    m_Stopfight = std::move(Stopfight);
    m_isFollowerShooting = isFollowerShooting;
    m_shooter = Ref<GameObject>(shooter);
}

void Bullet::FixedUpdate() {
    if (Gone()) return;
    const Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) return;
    const Vector3 v = body->velocity();
    // The stretch flown in one step: 70 units per second * 0.02 s gives 1.4 units.
    const float reach = v.magnitude() * Time::fixedDeltaTime();
    // A bullet at rest has no direction, and the division by its speed below would be by zero.
    if (reach <= 0.0f) return;
    for (const RaycastHit& hit :
         Physics::RaycastAll(transform()->position(), v / v.magnitude(), reach, Physics::AllLayers, QueryTriggerInteraction::Ignore)) {
        // An earlier hit of this sweep may have used the bullet up.
        if (Gone()) break;
        Hit(hit.collider);
    }
}

void Bullet::OnTriggerEnter(Collider* other) {
    if (!Gone()) Hit(other);
}

void Bullet::OnTriggerStay(Collider* other) {
    if (!Gone()) Hit(other);
}

void Bullet::Hit(Collider* other) {
    if (!other || Gone()) return;
    GameObject* target = other->gameObject();
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (target->CompareTag("Follower")) {
        if (m_isFollowerShooting) return;  // passes through its own side
        if (assets) HitFx(assets->KillFxYellow(), target);
        Unit* unit = UnitOf(other);
        const bool finished = unit && unit->BulletHit(m_damage);
        // Only a finishing shot calls back, and only while the shooter still exists and is active.
        if (finished && m_shooter && m_shooter->activeInHierarchy() && m_Stopfight) m_Stopfight();
        // Set at once because a destroyed object can still get events until it is really removed.
        m_isUsed = true;
        Object::Destroy(gameObject());
    } else if (target->CompareTag("Gunman")) {
        if (!m_isFollowerShooting) return;
        if (assets) HitFx(assets->KillFxRed(), target);
        if (Unit* unit = UnitOf(other)) unit->BulletHit(m_damage);
        m_isUsed = true;
        Object::Destroy(gameObject());
    } else if (!target->CompareTag("Bullet") && !other->isTrigger()) {
        // A solid thing eats the shot; volumes (coins, start zones, pickups) do not: an unseen
        // zone between a gunman and the crowd would stop every shot both ways.
        Object::Destroy(gameObject());
    }
}
