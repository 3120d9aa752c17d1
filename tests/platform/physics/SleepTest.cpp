/*
 * Checks when a resting body falls asleep, which calls and contacts wake it, and what messages it
 * gets meanwhile. The fixture's constructor sets a box on the floor against a kinematic wall and
 * attaches a message log. Tests first bring the box to sleep with SleepWithin, then act on it,
 * step, and compare the sleep state and the log with what they noted before.
 */
#include <functional>
#include <string>

#include "tests/platform/physics/PhysicsFixture.h"

namespace {

// The box that falls asleep, and a kinematic box standing against its side from the start.
struct Bedroom {
    GameObject* sleeper = nullptr;
    BoxCollider* sleeperBox = nullptr;
    Rigidbody* body = nullptr;
    MessageLog* log = nullptr;
    GameObject* wall = nullptr;
    Rigidbody* wallBody = nullptr;
    int round = 0;  // of the pushes in a wake case
};

// The scene's fields come from Bedroom so that the wake cases, which are lambdas outside the
// fixture, can reach them through a plain Bedroom&.
class SleepTest : public PhysicsTest, public Bedroom {
protected:
    SleepTest() {
        Ground();
        sleeper = Make("Sleeper", {0, 0.5f, 0});
        sleeperBox = AddBox(sleeper, {1, 1, 1});
        body = AddBody(sleeper);
        log = sleeper->AddComponent<MessageLog>();
        // Centres 1 apart and half widths of 0.5 make the two faces meet at x = 0.5, so the pair
        // touches from the start.
        wall = Make("Wall", {1, 0.5f, 0});
        AddBox(wall, {1, 1, 1});
        wallBody = AddBody(wall, false, true);
    }

    // Until the sleeper sleeps: true when it does within `steps`.
    bool SleepWithin(int steps) {
        // Looking before each step means a body already asleep is not stepped at all; the check
        // after the loop catches one that falls asleep in the last step.
        for (int i = 0; i < steps; ++i) {
            if (body->IsSleeping()) return true;
            Steps(1);
        }
        return body->IsSleeping();
    }
};

// Still for 0.4 s (20 steps), and nothing awake touching it (the still kinematic wall
// counts as nothing): asleep. Its contacts go on, without stays and without exits.
TEST_F(SleepTest, AStillBodyFallsAsleepAfterFourTenthsOfASecondAndGetsNoStays) {
    Steps(12);
    EXPECT_FALSE(body->IsSleeping()) << "not yet still for 0.4 s";
    EXPECT_GT(log->Count("CollisionStay"), 0);
    ASSERT_TRUE(SleepWithin(20));
    // The wall also stands on the floor, but that pair, which has no dynamic body, is not among
    // the two counted.
    const int pairs = world->touchingPairCount();
    EXPECT_EQ(pairs, 2) << "the floor and the wall";
    // The size of the whole log is compared, so a message of another kind would be noticed too.
    const size_t seen = log->log.size();
    Steps(30);
    EXPECT_EQ(log->log.size(), seen) << "asleep: no stay, no exit";
    EXPECT_EQ(world->touchingPairCount(), pairs);
    EXPECT_EQ(body->velocity(), Vector3::zero);
}

struct WakeCase {
    // Also the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::function<void(Bedroom&)> act;  // before each of two steps
    bool wakes;
};
void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

class SleepWakeTest : public SleepTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(SleepWakeTest, OnlyARealPushWakesASleepingBody) {
    ASSERT_TRUE(SleepWithin(60));
    const int staysBefore = log->Count("CollisionStay");
    // The counter is the fixture's own field, not a local, so that an action can tell the first
    // step from the second.
    for (round = 0; round < 2; ++round) {
        GetParam().act(*this);
        Steps(1);
    }
    EXPECT_EQ(!body->IsSleeping(), GetParam().wakes);
    EXPECT_EQ(log->Count("CollisionStay") > staysBefore, GetParam().wakes) << "stays come back with waking";
}

// The cases that do not wake are a zero force, a zero velocity and a change of drag. Moving the
// touching wall to the place it already has does wake the body: the MovePosition call is enough,
// without any displacement.
INSTANTIATE_TEST_SUITE_P(
    Pushes, SleepWakeTest,
    ::testing::Values(
        WakeCase{"Force", [](Bedroom& t) { t.body->AddForce({0, 0, 5}); }, true},
        WakeCase{"ZeroForce", [](Bedroom& t) { t.body->AddForce(Vector3::zero); }, false},
        WakeCase{"Torque", [](Bedroom& t) { t.body->AddTorque({0, 1, 0}); }, true},
        WakeCase{"Velocity", [](Bedroom& t) { t.body->SetVelocity({0, 0, 1}); }, true},
        WakeCase{"ZeroVelocity", [](Bedroom& t) { t.body->SetVelocity(Vector3::zero); }, false},
        WakeCase{"DragChange", [](Bedroom& t) { t.body->SetDrag(5.0f); }, false},
        WakeCase{"MovePosition", [](Bedroom& t) { t.body->MovePosition({0, 0.5f, -0.1f}); }, true},
        WakeCase{"MovedByGameCode", [](Bedroom& t) { t.sleeper->transform()->SetPosition({0, 0.5f, -0.1f}); }, true},
        WakeCase{"WakeUp", [](Bedroom& t) { t.body->WakeUp(); }, true},
        WakeCase{"ColliderResized", [](Bedroom& t) { t.sleeperBox->SetSize({0.9f, 1, 0.9f}); }, true},
        WakeCase{"KinematicPushingIn",
                 [](Bedroom& t) { t.wallBody->MovePosition(t.wall->transform()->position() + Vector3(-0.02f, 0, 0)); }, true},
        WakeCase{"KinematicSlidingAlong",
                 [](Bedroom& t) { t.wallBody->MovePosition(t.wall->transform()->position() + Vector3(0, 0, 0.02f)); }, true},
        WakeCase{"KinematicMovedToItsOwnPlace", [](Bedroom& t) { t.wallBody->MovePosition(t.wall->transform()->position()); }, true},
        WakeCase{"AnAwakeBodyPutOnIt",
                 [](Bedroom& t) {
                     // A second box would otherwise appear in the same place as the first. At y =
                     // 1.25 its bottom just meets the sleeper's top at 1.
                     if (t.round > 0) return;
                     GameObject* box = GameObject::Create("Parcel");
                     box->transform()->SetPosition({0, 1.25f, 0});
                     box->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
                     box->AddComponent<Rigidbody>();
                 },
                 true}),
    [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

// The crowd's "Kill" rule: a car (a kinematic body driven by MovePosition, or a trigger it
// carries) must reach members that fell asleep standing in its way.
TEST_F(SleepTest, AMovingKinematicBodyReachesASleepingOneWithItsContactAndItsTrigger) {
    // At y = 0.6 the car clears the floor by 0.1. Its front has 5 m to go at 0.1 a step, about 50
    // of the 60 steps allowed, and the sensor reaches 0.1 further, so the trigger is met first.
    // The floor and the wall have already given two enters, so the loop ends on the third.
    GameObject* car = Make("Car", {-6, 0.6f, 0});
    AddBox(car, {1, 1, 1});
    Rigidbody* carBody = AddBody(car, false, true);
    GameObject* sensor = Make("Sensor", {-6, 0.6f, 0});
    AddBox(sensor, {1.2f, 1.2f, 1.2f}, true);
    sensor->transform()->SetParent(car->transform());
    ASSERT_TRUE(SleepWithin(60));
    for (int i = 0; i < 60 && log->Count("CollisionEnter") < 3; ++i) {
        carBody->MovePosition(car->transform()->position() + Vector3(0.1f, 0, 0));
        Steps(1);
    }
    ASSERT_NE(log->Last("TriggerEnter"), nullptr);
    EXPECT_EQ(log->Last("TriggerEnter")->other, "Sensor");
    ASSERT_EQ(log->Count("CollisionEnter"), 3) << "floor, wall, then the car";
    EXPECT_EQ(log->Last("CollisionEnter")->other, "Car");
    EXPECT_FALSE(body->IsSleeping());
}

}  // namespace
