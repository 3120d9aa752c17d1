/*
 * Checks which trigger and contact messages are sent, to whom and how often. One group passes a
 * box through a trigger zone with different kinds of body on each side; another takes a touching
 * collider away in four ways and expects silence. The last two tests cover handlers that change
 * the scene while messages are being delivered, and handlers of a single phase. Most read a
 * MessageLog on each object after stepping, so objects and logs must exist before the first step.
 */
#include <cmath>

#include "tests/platform/physics/PhysicsFixture.h"

namespace {

// Static means a collider without a Rigidbody, so the matching body pointer in the fixture stays
// null.
enum class Kind { Static, Kinematic, Dynamic };
const char* Name(Kind k) { return k == Kind::Static ? "static" : k == Kind::Kinematic ? "kinematic" : "dynamic"; }

struct PassCase {
    Kind zone;   // what carries the trigger box
    Kind mover;  // the solid box that passes through it
    bool reported;
};

std::ostream& operator<<(std::ostream& os, const PassCase& c) {
    return os << Name(c.zone) << " trigger, " << Name(c.mover) << " mover";
}

}  // namespace

class TriggerPassTest : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {
protected:
    // The mover goes from x = -3 to x = 3 through a 1 m trigger cube at the origin. Whatever
    // is static stands still and the other side moves (a static mover stands in the zone's way).
    void SetUp() override {
        const PassCase& c = GetParam();
        // One side has to travel. When both are static it is the zone, moved through its transform
        // because it has no body.
        const bool zoneMoves = c.mover == Kind::Static;
        zone = Make("Zone", {zoneMoves ? -3.0f : 0.0f, 0, 0});
        AddBox(zone, {1, 1, 1}, true);
        zoneLog = zone->AddComponent<MessageLog>();
        // Gravity is off for these bodies, since a fall would carry them off the line y = 0 and
        // past the other box.
        if (c.zone != Kind::Static) zoneBody = AddBody(zone, false, c.zone == Kind::Kinematic);
        mover = Make("Mover", {zoneMoves ? 0.0f : -3.0f, 0, 0});
        AddBox(mover, {0.5f, 0.5f, 0.5f});
        moverLog = mover->AddComponent<MessageLog>();
        if (c.mover != Kind::Static) moverBody = AddBody(mover, false, c.mover == Kind::Kinematic);
    }

    // Each way of moving covers 0.1 a step, for a dynamic body as 5 m/s * 0.02 s. Sixty steps
    // therefore take the traveller from -3 to 3, whatever its kind.
    void Travel(int steps) {
        Rigidbody* body = GetParam().mover == Kind::Static ? zoneBody : moverBody;
        GameObject* go = GetParam().mover == Kind::Static ? zone : mover;
        for (int i = 0; i < steps; ++i) {
            if (!body) {
                go->transform()->Translate({0.1f, 0, 0}, Space::World);  // a static collider moved by game code
            } else if (body->isKinematic()) {
                body->MovePosition(go->transform()->position() + Vector3{0.1f, 0, 0});
            } else {
                // Set again before each step, so that drag or a contact cannot slow the pass.
                body->SetVelocity({5, 0, 0});
            }
            Steps(1);
        }
    }

    GameObject* zone = nullptr;
    GameObject* mover = nullptr;
    Rigidbody* zoneBody = nullptr;
    Rigidbody* moverBody = nullptr;
    MessageLog* zoneLog = nullptr;
    MessageLog* moverLog = nullptr;
};

TEST_P(TriggerPassTest, EntersStaysAndExitsOnceOnBothSides) {
    Travel(60);
    ASSERT_GT(std::fabs(mover->transform()->position().x - zone->transform()->position().x), 2.0f) << "the pass is complete";
    for (MessageLog* log : {zoneLog, moverLog}) {
        SCOPED_TRACE(log->gameObject()->name);
        if (!GetParam().reported) {
            EXPECT_TRUE(log->log.empty()) << "two static colliders never report (a body is needed somewhere)";
            continue;
        }
        ASSERT_EQ(log->Count("TriggerEnter"), 1);
        ASSERT_EQ(log->Count("TriggerExit"), 1);
        // The boxes overlap while their centres are within 0.5 + 0.25 = 0.75, a stretch of 1.5 m
        // or about 15 steps, so 5 is a loose lower bound.
        EXPECT_GE(log->Count("TriggerStay"), 5);
        EXPECT_EQ(log->log.front().what, "TriggerEnter");
        EXPECT_EQ(log->log.back().what, "TriggerExit");
        EXPECT_EQ(log->Count("CollisionEnter"), 0) << "a trigger never collides";
        const std::string other = log == zoneLog ? "Mover" : "Zone";
        EXPECT_EQ(log->log.front().other, other);
        // Stays come once per step between the enter and the exit.
        const long first = log->log.front().step, last = log->log.back().step;
        // With an enter in step 23 and an exit in step 39, for instance, steps 24 to 38 give 15
        // stays. A step with both an enter and a stay would break the count.
        EXPECT_EQ(log->Count("TriggerStay"), last - first - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Partners, TriggerPassTest,
                         ::testing::Values(PassCase{Kind::Static, Kind::Dynamic, true}, PassCase{Kind::Static, Kind::Kinematic, true},
                                           PassCase{Kind::Kinematic, Kind::Static, true}, PassCase{Kind::Dynamic, Kind::Static, true},
                                           PassCase{Kind::Kinematic, Kind::Kinematic, true},
                                           PassCase{Kind::Static, Kind::Static, false}));

namespace {
enum class Leave { Destroy, Deactivate, DisableCollider, DestroyCollider };
struct LeaveCase {
    Leave how;
    bool trigger;  // the guest is in a trigger zone, else resting on a solid floor
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << static_cast<int>(c.how) << (c.trigger ? " trigger" : " contact"); }
}  // namespace

class LeaveTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

// As in the reference engine: a collider that goes while touching says no goodbye, neither
// to the other side nor to its own object, and nothing more comes; back while still
// touching, it enters again.
TEST_P(LeaveTest, LeavingSendsNoExitAndNothingAfter) {
    const LeaveCase& c = GetParam();
    const std::string enter = c.trigger ? "TriggerEnter" : "CollisionEnter";
    const std::string exit = c.trigger ? "TriggerExit" : "CollisionExit";
    GameObject* zone = Make("Zone", {0, 0, 0});
    AddBox(zone, {4, 4, 4}, c.trigger);
    auto* zoneLog = zone->AddComponent<MessageLog>();
    // The solid zone's top is at y = 2 and the guest's half height is 0.5, so at 2.5 it starts
    // exactly on the surface. In the trigger case it starts at the zone's centre.
    GameObject* guest = Make("Guest", c.trigger ? Vector3{0, 0, 0} : Vector3{0, 2.5f, 0});
    auto* guestBox = AddBox(guest, {1, 1, 1});
    // Gravity presses the guest onto the solid floor; inside a trigger nothing would hold it, so
    // there it floats.
    AddBody(guest, !c.trigger);
    auto* guestLog = guest->AddComponent<MessageLog>();
    Steps(3);
    ASSERT_EQ(zoneLog->Count(enter), 1);
    ASSERT_EQ(guestLog->Count(enter), 1);

    switch (c.how) {
        case Leave::Destroy: Object::Destroy(guest); break;
        case Leave::Deactivate: guest->SetActive(false); break;
        case Leave::DisableCollider: guestBox->SetEnabled(false); break;
        case Leave::DestroyCollider: Object::Destroy(guestBox); break;
    }
    const Ref<MessageLog> guestHears(guestLog);  // empty once the guest is gone
    if (c.how == Leave::Destroy || c.how == Leave::DestroyCollider) Frames(1);  // destruction happens at the end of the frame
    // Taken after the extra frame above, because stays may still arrive until the destruction is
    // carried out. The exit counts below cover the whole log, so that frame is checked for exits
    // as well.
    const size_t zoneSeen = zoneLog->log.size();
    const size_t guestSeen = guestHears ? guestHears->log.size() : 0;
    Steps(5);
    EXPECT_EQ(zoneLog->Count(exit), 0);
    EXPECT_EQ(zoneLog->log.size(), zoneSeen) << "nothing after it went";
    // Empty in the Destroy case alone; with DestroyCollider the guest and its log live on.
    if (guestHears) {
        EXPECT_EQ(guestHears->Count(exit), 0);
    }
    if (c.how == Leave::DisableCollider) {
        EXPECT_EQ(guestLog->log.size(), guestSeen);
        guestBox->SetEnabled(true);
        // One step is enough for the renewed contact to be found and reported. The count of 2
        // includes the first enter.
        Steps(1);
        EXPECT_EQ(zoneLog->Count(enter), 2) << "back in, it enters again";
    }
    if (c.how == Leave::Deactivate) {
        guest->SetActive(true);
        Steps(1);
        EXPECT_EQ(zoneLog->Count(enter), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveTest,
                         ::testing::Values(LeaveCase{Leave::Destroy, true}, LeaveCase{Leave::Deactivate, true},
                                           LeaveCase{Leave::DisableCollider, true}, LeaveCase{Leave::DestroyCollider, true},
                                           LeaveCase{Leave::Destroy, false}, LeaveCase{Leave::Deactivate, false},
                                           LeaveCase{Leave::DisableCollider, false}, LeaveCase{Leave::DestroyCollider, false}));

namespace {
// Like the crowd's "Kill" rule: whatever enters is destroyed, and a replacement appears.
class Killer : public Behaviour {
public:
    int kills = 0;
    // Changes the scene from inside message delivery. Using other after Destroy works because
    // destruction waits for the end of the frame; SetActive(false) takes the walker out of the
    // world at once, while messages for further walkers may still be waiting.
    void OnTriggerEnter(Collider* other) override {
        ++kills;
        Object::Destroy(other->gameObject());
        GameObject* fx = GameObject::Create("Fx");
        fx->transform()->SetPosition({100, 0, 0});  // away from the car
        fx->AddComponent<SphereCollider>()->SetIsTrigger(true);
        fx->AddComponent<Rigidbody>()->SetUseGravity(false);
        other->gameObject()->SetActive(false);
    }
};
}  // namespace

// The walkers stand at x = 0 to 0.4, all inside the 2 m cube, so they enter together and the
// handler runs five times in one delivery. Each must be counted once, although the handler removes
// objects and adds new ones between the calls.
TEST_F(PhysicsTest, HandlersMayDestroyCreateAndDeactivateDuringDelivery) {
    GameObject* car = Make("Car", {0, 0, 0});
    AddBox(car, {2, 2, 2}, true);
    auto* killer = car->AddComponent<Killer>();
    std::vector<Ref<GameObject>> walkers;
    for (int i = 0; i < 5; ++i) {
        GameObject* w = Make("Walker", {static_cast<float>(i) * 0.1f, 0, 0});
        AddBox(w, {0.5f, 0.5f, 0.5f});
        AddBody(w, false);
        walkers.emplace_back(w);
    }
    Steps(3);
    EXPECT_EQ(killer->kills, 5);
    for (auto& w : walkers) EXPECT_FALSE(w) << "every walker was destroyed";
    // The car has no Rigidbody and the walkers are gone, so the bodies left are those the handler
    // created.
    EXPECT_EQ(world->bodyCount(), 5) << "the five replacements";
}

namespace {

// Handlers of one phase only.
class EnterOnly : public Behaviour {
public:
    void OnTriggerEnter(Collider* /*other*/) override { ++calls; }
    int calls = 0;
};
class ExitOnly : public Behaviour {
public:
    void OnTriggerExit(Collider* /*other*/) override { ++calls; }
    int calls = 0;
};

}  // namespace

// A type is called with the phases it handles and asked about no other.
TEST_F(PhysicsTest, EachPhaseGoesToTheTypesHandlingIt) {
    // The mask keeps the bits of all trigger and collision phases, so equality shows that the one
    // handled phase is set and the others are not. Bits outside the mask are not looked at.
    EXPECT_EQ(ClassOf<EnterOnly>().callbacks & (kCallTriggerMessages | kCallCollisionMessages), kCallTriggerEnter);
    EXPECT_EQ(ClassOf<ExitOnly>().callbacks & (kCallTriggerMessages | kCallCollisionMessages), kCallTriggerExit);
    EXPECT_EQ(ClassOf<MessageLog>().callbacks & kCallTriggerMessages, kCallTriggerMessages);
    GameObject* zone = Make("Zone", {0, 0, 0});
    AddBox(zone, {1, 1, 1}, true);
    GameObject* mover = Make("Mover", {-3, 0, 0});
    AddBox(mover, {0.5f, 0.5f, 0.5f});
    auto* enters = mover->AddComponent<EnterOnly>();
    auto* exits = mover->AddComponent<ExitOnly>();
    Rigidbody* body = AddBody(mover, false);
    // Sixty steps of 0.1 carry the mover from -3 to about 3, right through the zone, so both an
    // enter and an exit come up.
    for (int i = 0; i < 60; ++i) {
        body->SetVelocity({5, 0, 0});
        Steps(1);
    }
    EXPECT_GT(mover->transform()->position().x, 2.0f);
    EXPECT_EQ(enters->calls, 1);
    EXPECT_EQ(exits->calls, 1);
}
