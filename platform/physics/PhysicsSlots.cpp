/*
 * Hands out numbered records for colliders and bodies and answers what a Bullet object's user
 * index or a (slot, Ref) pair stands for. Freed numbers are reused, last freed first, so a bare
 * slot number proves nothing about who holds it; IsCurrent checks that.
 */
#include "platform/physics/PhysicsSlots.h"

#include "platform/physics/Collider.h"

namespace {

// The last freed slot first, else a new one at the end; the slot starts as a fresh record.
template <class Slot>
int Take(std::vector<Slot>& slots, std::vector<int>& free) {
    if (!free.empty()) {
        const int s = free.back();
        free.pop_back();
        slots[static_cast<size_t>(s)] = Slot{};
        return s;
    }
    // Growing the vector can move its records, so a reference taken before NewCollider or NewBody
    // must not be used after it.
    slots.emplace_back();
    return static_cast<int>(slots.size()) - 1;
}

}  // namespace

int PhysicsSlots::NewCollider() { return Take(colliders, freeColliders_); }
int PhysicsSlots::NewBody() { return Take(bodies, freeBodies_); }

void PhysicsSlots::FreeCollider(int s) {
    // This clears the pointers without deleting anything: the Bullet object must be gone and the
    // shape handed on before the slot is freed.
    collider(s) = ColliderSlot{};
    freeColliders_.push_back(s);
}

void PhysicsSlots::FreeBody(int b) {
    body(b) = BodySlot{};
    freeBodies_.push_back(b);
}

int PhysicsSlots::ColliderOf(int userIndex, int part) const {
    // An even index is a collider and an odd one a body: 6 is collider slot 3, while 7 is body
    // slot 3, whose solids are then searched by part.
    if (!(userIndex & 1)) return userIndex >> 1;
    const BodySlot& B = body(userIndex >> 1);
    if (B.solids.empty()) return -1;
    // A body with one solid uses that shape without a compound, so the child index means nothing
    // there. An unknown part falls back to the first solid.
    if (part < 0 || B.solids.size() == 1) return B.solids[0];
    return part < static_cast<int>(B.solids.size()) ? B.solids[static_cast<size_t>(part)] : -1;
}

Vector3 PhysicsSlots::VelocityOf(int s) const {
    const int owner = collider(s).owner;
    return owner >= 0 ? body(owner).stepVelocity : Vector3::zero;
}

bool PhysicsSlots::IsCurrent(int s, const Ref<Collider>& ref) const {
    const ColliderSlot& c = collider(s);
    // Both tests matter: a removed collider keeps its Ref in the slot until the next sync, and a
    // reused slot is live with another Ref.
    return c.live && c.ref == ref;
}

Rigidbody* PhysicsSlots::BodyOf(int s, const Ref<Collider>& ref, Collider* c) const {
    if (IsCurrent(s, ref)) {
        const int owner = collider(s).owner;
        return owner >= 0 ? body(owner).rb : nullptr;
    }
    // `c` is read just when the record is out of date, so it must be a valid collider in that
    // case.
    return c->attachedRigidbody();
}
