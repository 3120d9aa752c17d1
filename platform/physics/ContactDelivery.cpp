#include "platform/physics/ContactDelivery.h"

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSlots.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Solid pairs count as touching within this gap (the reference engine's contact offset);
// trigger pairs only when they overlap, because Bullet keeps separated points for a while.
constexpr float kContactOffset = 0.01f;

}  // namespace

ContactDelivery::ContactDelivery(PhysicsSlots& slots) : slots_(slots) {}
ContactDelivery::~ContactDelivery() = default;

void ContactDelivery::Gather(btDispatcher& dispatcher) {
    events_.clear();
    contacts_.clear();
    tracker_.BeginStep();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const int u0 = m->getBody0()->getUserIndex(), u1 = m->getBody1()->getUserIndex();
        if (u0 < 0 || u1 < 0) continue;
        // Up to four points; a compound's points may belong to different colliders.
        int pa[4], pb[4];
        for (int p = 0; p < points && p < 4; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            pa[p] = slots_.ColliderOf(u0, pt.m_index0);
            pb[p] = slots_.ColliderOf(u1, pt.m_index1);
        }
        for (int p = 0; p < points && p < 4; ++p) {
            if (pa[p] < 0 || pb[p] < 0) continue;
            bool seen = false;
            for (int q = 0; q < p; ++q) seen = seen || (pa[q] == pa[p] && pb[q] == pb[p]);
            if (!seen) AddPair(m, pa, pb, p, points);
        }
    }
    tracker_.ForEachEnded([&](uint32_t a, uint32_t b, bool trigger) {
        events_.push_back({Phase::Exit, trigger, static_cast<int>(a), static_cast<int>(b), slots_.collider(static_cast<int>(a)).ref,
                           slots_.collider(static_cast<int>(b)).ref, 0, 0, Vector3::zero, Vector3::zero});
    });
}

void ContactDelivery::AddPair(btPersistentManifold* m, const int* pa, const int* pb, int first, int points) {
    const int a = pa[first], b = pb[first];
    const bool trigger = slots_.collider(a).trigger || slots_.collider(b).trigger;
    const float threshold = trigger ? 0.0f : kContactOffset;
    const uint32_t start = static_cast<uint32_t>(contacts_.size());
    Vector3 impulse;
    for (int p = first; p < points && p < 4; ++p) {
        if (pa[p] != a || pb[p] != b) continue;
        const btManifoldPoint& pt = m->getContactPoint(p);
        if (pt.getDistance() > threshold) continue;
        const Vector3 normal = FromBt(pt.m_normalWorldOnB);
        const Vector3 onB = FromBt(pt.getPositionWorldOnB());
        contacts_.push_back({onB + normal * (pt.getDistance() * 0.5f), normal, pt.getDistance()});
        impulse += normal * pt.getAppliedImpulse();
    }
    const uint32_t count = static_cast<uint32_t>(contacts_.size()) - start;
    if (count == 0) return;
    const ContactTracker::Phase phase = tracker_.Touch(static_cast<uint32_t>(a), static_cast<uint32_t>(b), trigger);
    if (phase == ContactTracker::Phase::Repeat) return;
    // A pair with nothing awake on it (sleeping bodies, still kinematic ones, statics) goes
    // on touching without a stay, as in the reference engine. Triggers never sleep.
    if (phase == ContactTracker::Phase::Stay && !m->getBody0()->isActive() && !m->getBody1()->isActive()) {
        contacts_.resize(start);
        return;
    }
    events_.push_back({phase == ContactTracker::Phase::Enter ? Phase::Enter : Phase::Stay, trigger, a, b, slots_.collider(a).ref,
                       slots_.collider(b).ref, start, trigger ? 0u : count, slots_.VelocityOf(b) - slots_.VelocityOf(a), impulse});
}

bool ContactDelivery::HasListener(const GameObject* go, uint32_t flag) {
    if (!go->activeInHierarchy() || go->IsDestroyRequested()) return false;
    for (const auto& c : go->components())
        if ((c->GetClass().callbacks & flag) && !c->IsDestroyRequested()) return true;
    return false;
}

// Calls the message on every behaviour of `go` that handles it; handlers may change the
// scene, so the list is re-read each time and nothing is kept across calls.
// The message flag of one phase of a trigger or collision.
uint32_t ContactDelivery::MessageOf(Phase phase, bool trigger) {
    switch (phase) {
        case Phase::Enter: return trigger ? kCallTriggerEnter : kCallCollisionEnter;
        case Phase::Stay: return trigger ? kCallTriggerStay : kCallCollisionStay;
        default: return trigger ? kCallTriggerExit : kCallCollisionExit;
    }
}

void ContactDelivery::Send(GameObject* go, Phase phase, bool trigger, Collider* other, const Collision* collision) {
    if (!go->activeInHierarchy() || go->IsDestroyRequested()) return;
    const uint32_t flag = MessageOf(phase, trigger);
    const size_t count = go->components().size();
    for (size_t i = 0; i < count && i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!(c->GetClass().callbacks & flag) || c->IsDestroyRequested()) continue;
        auto* b = static_cast<Behaviour*>(c);  // only behaviours carry message flags
        if (trigger) {
            if (phase == Phase::Enter) b->OnTriggerEnter(other);
            else if (phase == Phase::Stay) b->OnTriggerStay(other);
            else b->OnTriggerExit(other);
        } else {
            if (phase == Phase::Enter) b->OnCollisionEnter(*collision);
            else if (phase == Phase::Stay) b->OnCollisionStay(*collision);
            else b->OnCollisionExit(*collision);
        }
        if (!go->activeInHierarchy()) return;
    }
}

void ContactDelivery::DeliverSide(const Event& e, bool sideA) {
    const int s = sideA ? e.a : e.b;
    const int o = sideA ? e.b : e.a;
    const Ref<Collider>& selfRef = sideA ? e.refA : e.refB;
    const Ref<Collider>& otherRef = sideA ? e.refB : e.refA;
    Collider* self = selfRef.get();
    Collider* other = otherRef.get();
    if (!self || !other) return;
    Rigidbody* selfBody = slots_.BodyOf(s, selfRef, self);
    GameObject* go = self->gameObject();
    GameObject* bodyGo = selfBody && selfBody->gameObject() != go ? selfBody->gameObject() : nullptr;
    const uint32_t flag = MessageOf(e.phase, e.trigger);
    if (!HasListener(go, flag) && !(bodyGo && HasListener(bodyGo, flag))) return;
    Ref<GameObject> bodyRef(bodyGo);
    if (e.trigger) {
        Send(go, e.phase, true, other, nullptr);
        if (bodyRef && otherRef) Send(bodyRef.get(), e.phase, true, otherRef.get(), nullptr);
        return;
    }
    // Nested deliveries (a handler disabling a collider) get their own record.
    if (depth_ >= collisionPool_.size()) collisionPool_.push_back(std::make_unique<Collision>());
    Collision& c = *collisionPool_[depth_];
    Rigidbody* otherBody = slots_.BodyOf(o, otherRef, other);
    c.collider = other;
    c.rigidbody = otherBody;
    c.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
    c.transform = c.gameObject->transform();
    c.relativeVelocity = sideA ? e.relativeVelocity : -e.relativeVelocity;
    c.impulse = sideA ? e.impulse : -e.impulse;
    c.contacts.clear();
    for (uint32_t i = 0; i < e.contactCount; ++i) {
        const Contact& k = contacts_[e.firstContact + i];
        c.contacts.push_back({k.point, sideA ? k.normal : -k.normal, k.separation, self, other});
    }
    ++depth_;
    Send(go, e.phase, false, other, &c);
    if (bodyRef && otherRef) Send(bodyRef.get(), e.phase, false, other, &c);
    --depth_;
}

void ContactDelivery::Deliver(const Event& e) {
    if (!e.refA || !e.refB) return;
    // Enter and stay of a collider that left meanwhile are stale: it said no goodbye.
    if (e.phase != Phase::Exit && (!slots_.IsCurrent(e.a, e.refA) || !slots_.IsCurrent(e.b, e.refB))) return;
    DeliverSide(e, true);
    DeliverSide(e, false);
}

void ContactDelivery::Dispatch() {
    // Delivery may disable colliders (their pairs are forgotten) but never adds to this list.
    for (size_t i = 0; i < events_.size(); ++i) {
        const Event e = events_[i];
        Deliver(e);
    }
    events_.clear();
}

void ContactDelivery::Forget(int s) {
    tracker_.Forget(static_cast<uint32_t>(s), [](uint32_t, bool) {});
}
