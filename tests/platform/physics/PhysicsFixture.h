/*
 * Shared base of the physics tests: an engine with a physics world, helpers that build small
 * scenes, and a component that records the messages its object receives. A test creates objects,
 * attaches a MessageLog where it wants to listen, calls Steps and then reads the log. Log entries
 * and Steps both take their time from the engine's fixed clock.
 */
#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/platform/EngineFixture.h"

// Writes down every physics message its object gets, with the physics step it came in.
class MessageLog : public Behaviour {
public:
    struct Entry {
        std::string what;
        std::string other;        // the other collider's object
        std::string otherObject;  // Collision.gameObject (the other body's object)
        long step;
        int contacts;
        Vector3 normal;  // of the first contact
        Vector3 relativeVelocity;
    };
    // In order of arrival, oldest first.
    std::vector<Entry> log;

    // Compares the whole name without the "On" prefix, so a misspelt name gives 0 rather than an
    // error.
    int Count(const std::string& what) const {
        int n = 0;
        for (const Entry& e : log) n += e.what == what;
        return n;
    }
    // Searches from the newest entry back and returns null if there is none. The pointer goes into
    // the log and may dangle once another message is added.
    const Entry* Last(const std::string& what) const {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->what == what) return &*it;
        return nullptr;
    }

    void OnTriggerEnter(Collider* other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider* other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider* other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }

private:
    // Rounds instead of truncating, so that a quotient such as 29.9999 still counts as step 30.
    static long StepNow() { return std::lround(Engine::Current().clock().fixedTime / Engine::Current().clock().fixedDeltaTime); }
    void Note(const char* what, Collider* other) {
        // A trigger message carries just the collider, so both names are that collider's object
        // and the contact fields stay zero.
        log.push_back({what, other->gameObject()->name, other->gameObject()->name, StepNow(), 0, {}, {}});
    }
    void Note(const char* what, const Collision& c) {
        // An exit may come without contacts, so the first normal is read only if there is one.
        // Names are stored as strings and stay readable after the other object is gone.
        log.push_back({what, c.collider->gameObject()->name, c.gameObject->name, StepNow(), c.contactCount(),
                       c.contactCount() ? c.contacts[0].normal : Vector3{}, c.relativeVelocity});
    }
};

// A fresh engine with a PhysicsWorld, stepped on the game clock.
class PhysicsTest : public EngineTest {
protected:
    PhysicsTest() { world = engine.AddSubsystem(std::make_unique<PhysicsWorld>()); }

    // Runs frames until exactly n more physics steps have run (a 1/60 s frame has at most one).
    void Steps(int n) {
        // The target is a time, not a number of frames: a frame of 1/60 s is shorter than a step
        // of 0.02 s, so some frames run no step. The 1e-9 below absorbs rounding that would
        // otherwise cost an extra step.
        const double target = engine.clock().fixedTime + n * static_cast<double>(engine.clock().fixedDeltaTime);
        while (engine.clock().fixedTime + 1e-9 < target) Frames(1);
    }
    static float dt() { return 0.02f; }

    static GameObject* Make(const std::string& name, const Vector3& position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        return go;
    }
    static BoxCollider* AddBox(GameObject* go, const Vector3& size, bool trigger = false) {
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    // A wide static floor whose top is at y = 0.
    static GameObject* Ground() {
        // The box is 1 high, so its centre lies at -0.5. It gets no Rigidbody, which is what makes
        // it static.
        GameObject* g = Make("Ground", {0, -0.5f, 0});
        AddBox(g, {200, 1, 200});
        return g;
    }
    static Rigidbody* AddBody(GameObject* go, bool gravity = true, bool kinematic = false) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(gravity);
        rb->SetIsKinematic(kinematic);
        return rb;
    }

    // Observes the subsystem that was handed over to the engine; the fixture does not delete it.
    PhysicsWorld* world = nullptr;
};
