#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/physics/ContactTracker.h"

class btDispatcher;
class btPersistentManifold;
class Collider;
class GameObject;
class PhysicsSlots;
struct Collision;

// The contact and trigger messages of the physics world. After each Bullet step, Gather
// reads the touching pairs from Bullet's manifolds and compares them with the last step's
// (enter, stay, exit); Dispatch then sends them to the behaviours of both sides (and of the
// body's object for child colliders), in the order they were found.
class ContactDelivery {
public:
    explicit ContactDelivery(PhysicsSlots& slots);
    ~ContactDelivery();

    void Gather(btDispatcher& dispatcher);
    void Dispatch();
    // Collider slot `s` left the world (disabled, deactivated, destroyed): its pairs end
    // without an exit message on either side, as in the reference engine; should it come
    // back while still touching, that is a new enter.
    void Forget(int s);
    size_t pairCount() const { return tracker_.pairCount(); }

private:
    enum class Phase : uint8_t { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        bool trigger;
        int a, b;  // collider slots
        Ref<Collider> refA, refB;
        uint32_t firstContact, contactCount;
        Vector3 relativeVelocity;  // b's velocity minus a's
        Vector3 impulse;           // on a
    };
    struct Contact {
        Vector3 point, normal;  // normal from b towards a
        float separation;
    };

    void AddPair(btPersistentManifold* m, const int* pa, const int* pb, int first, int points);
    void Deliver(const Event& e);
    void DeliverSide(const Event& e, bool sideA);
    static uint32_t MessageOf(Phase phase, bool trigger);
    static bool HasListener(const GameObject* go, uint32_t flag);
    static void Send(GameObject* go, Phase phase, bool trigger, Collider* other, const Collision* collision);

    PhysicsSlots& slots_;
    ContactTracker tracker_;
    std::vector<Event> events_;
    std::vector<Contact> contacts_;
    std::vector<std::unique_ptr<Collision>> collisionPool_;
    size_t depth_ = 0;  // nested deliveries in progress (a handler disabling a collider)
};
