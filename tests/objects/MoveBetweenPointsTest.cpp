/*
 * Drives a route component between way points on the game clock and checks where its body is,
 * which way it faces, and what happens when it runs someone over, is wrecked or swaps its car. The
 * tests build a route, change its fields before the first frame runs, then advance time and
 * compare. `RunTo` takes a moment of the fixed clock, not a duration, so successive calls in one
 * test need rising times.
 */
#include <vector>

#include "combat/Gunman.h"
#include "objects/MoveBetweenStart.h"
#include "objects/RandomMovedCar.h"
#include "platform/physics/CapsuleCollider.h"
#include "tests/objects/ObjectsFixture.h"

namespace objects_test {
namespace {

using Loop = MoveBetweenPoints::Loop;

// A, B, C: 10 along x, then 10 along z.
const std::vector<Vector3> kABC{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};

// A moment on the fixed clock, not an interval since the previous sample; samples are listed in
// rising time, because the clock cannot run back.
struct Sample {
    float seconds;
    Vector3 position;
};

struct RouteCase {
    const char* name;
    Loop mode;
    std::vector<float> times;  // per way point; empty: 2 s a segment
    std::vector<Sample> samples;
};

class RouteModeTest : public ObjectsTest, public ::testing::WithParamInterface<RouteCase> {};

// Where the body is along the route at given moments of the game clock. A segment change
// costs the one physics step it happens in, hence the tolerance.
TEST_P(RouteModeTest, TheBodyIsWhereTheModePutsItOnTheGameClock) {
    const RouteCase& c = GetParam();
    MoveBetweenPoints* route = Route(kABC, c.mode);
    // The fallback when `times` is empty. A to B and B to C are 10 long, so 2 s means 5 units a
    // second, and the 0.35 allowed below is 0.07 s of travel.
    route->m_moveTime = 2.0f;
    route->m_movePointsTime = c.times;
    for (const Sample& s : c.samples) {
        RunTo(s.seconds);
        EXPECT_TRUE(Near(route->m_movedRigidbogy->position(), s.position, 0.35f)) << "at " << s.seconds << " s";
    }
}

// At 5 units a second PingPong reaches C at 4 s, so at 4.5 s it is 2.5 back (z 7.5), and at 8.6 s
// it is 0.6 s out from A again (x 3). Circle needs 2 + 2 + 4 = 8 s a lap: 6 s is halfway along the
// diagonal from C to A, and 9 s is 1 s into the next lap. Repeat at 4.2 s is 0.2 s past the jump,
// at x 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, RouteModeTest,
    ::testing::Values(
        // Once along, then it stays at C.
        RouteCase{"None", Loop::None, {}, {{1, {5, 0, 0}}, {3, {10, 0, 5}}, {4.5f, {10, 0, 10}}, {9, {10, 0, 10}}}},
        // A to C in 4 s, back from C to A in 4 s, then forward again.
        RouteCase{"PingPong", Loop::PingPong, {},
                  {{1, {5, 0, 0}}, {3, {10, 0, 5}}, {4.5f, {10, 0, 7.5f}}, {5.5f, {10, 0, 2.5f}}, {7, {5, 0, 0}}, {8.6f, {3, 0, 0}}}},
        // The closing segment C to A takes the time of index 0 (4 s).
        RouteCase{"Circle", Loop::Circle, {4, 2, 2}, {{1, {5, 0, 0}}, {3, {10, 0, 5}}, {6, {5, 0, 5}}, {9, {5, 0, 0}}}},
        // At C it jumps back to A and drives A to B again.
        RouteCase{"Repeat", Loop::Repeat, {}, {{1, {5, 0, 0}}, {3, {10, 0, 5}}, {4.2f, {1, 0, 0}}, {5, {5, 0, 0}}}},
        // Halts at B until something starts it again.
        RouteCase{"PingPongByStep", Loop::PingPongByStep, {}, {{1, {5, 0, 0}}, {2.5f, {10, 0, 0}}, {8, {10, 0, 0}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectsTest, PerPointTimesSetEachSegmentIndexedByItsFarEnd) {
    MoveBetweenPoints* route = Route(kABC, Loop::None);
    // The 9 would time a segment ending at A, and a single pass has none. At 3 s the body has
    // spent 2 of the 4 s from B to C, hence z 5.
    route->m_movePointsTime = {9, 1, 4};  // A to B takes 1 s, B to C 4 s
    RunTo(0.5f);
    EXPECT_TRUE(Near(route->m_movedRigidbogy->position(), {5, 0, 0}, 0.25f));
    RunTo(3.0f);
    EXPECT_TRUE(Near(route->m_movedRigidbogy->position(), {10, 0, 5}, 0.25f));
    EXPECT_FLOAT_EQ(route->m_currentMoveTime, 4.0f);
}

TEST_F(ObjectsTest, ATimeListOfTheWrongLengthIsReportedAndTheMissingTimesFallBack) {
    int reported = 0;
    const auto sub = Debug::logMessageReceived().Subscribe([&reported](const std::string& message, const std::string&, LogType) {
        reported += message == "MOVED OBJECT TIME IS NOT CORRECT";
    });
    MoveBetweenPoints* route = Route(kABC, Loop::None);
    route->m_moveTime = 2.0f;
    route->m_movePointsTime = {1, 1};  // nothing for index 2
    RunTo(1.6f);
    // The handler refers to the local count, so it has to go before the test returns.
    Debug::logMessageReceived().Unsubscribe(sub);
    EXPECT_EQ(reported, 1);
    EXPECT_FLOAT_EQ(route->m_currentMoveTime, 2.0f) << "B to C has no time of its own";
    // A to B took its own 1 s from index 1; the other 0.6 s of the fallback 2 s is 0.3 of 10
    // units.
    EXPECT_TRUE(Near(route->m_movedRigidbogy->position(), {10, 0, 3}, 0.35f));
}

struct FacingCase {
    const char* name;
    Loop mode;
    Vector3 facingOnTheWayBack;  // while driving C to B (toward -z)
};

class RouteFacingTest : public ObjectsTest, public ::testing::WithParamInterface<FacingCase> {};

// PingPong backs up on the way back; by step it turns round to face where it goes.
TEST_P(RouteFacingTest, TheBodyTurnsAlongItsRoute) {
    MoveBetweenPoints* route = Route(kABC, GetParam().mode);
    route->m_moveTime = 2.0f;
    route->m_lookAtPoint = true;
    route->m_rotationSpeed = 20.0f;
    Transform* body = route->m_movedRigidbogy->transform();
    // A by-step route is started again wherever it halts.
    auto drive = [&](float seconds) {
        // Same wait as `RunTo`, but the flag is set again before each frame, since a by-step route
        // clears it at a way point. The 1e-6 keeps clock rounding from adding a frame.
        while (engine.clock().fixedTime + 1e-6 < static_cast<double>(seconds)) {
            route->m_isWorking = true;
            Frames(1);
        }
    };
    drive(0.1f);
    EXPECT_GT(Vector3::Dot(body->forward(), Vector3::right), 0.99f) << "faces B from the start";
    drive(3.0f);
    EXPECT_GT(Vector3::Dot(body->forward(), Vector3::forward), 0.99f) << "B to C faces +z";
    // C is reached at 4 s; 1.2 s back at 5 units a second is 6 units, so z is 4.
    drive(5.2f);
    EXPECT_TRUE(Near(body->position(), {10, 0, 4}, 0.5f)) << "on the way back from C";
    EXPECT_GT(Vector3::Dot(body->forward(), GetParam().facingOnTheWayBack), 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Modes, RouteFacingTest,
                         ::testing::Values(FacingCase{"PingPongBacksUp", Loop::PingPong, Vector3::forward},
                                           FacingCase{"ByStepTurnsRound", Loop::PingPongByStep, Vector3::back}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each entry into the start volume moves a by-step route one segment on.
TEST_F(ObjectsTest, AStartVolumeAdvancesAByStepRouteOneSegmentPerEntry) {
    MoveBetweenPoints* route = Route(kABC, Loop::PingPongByStep);
    route->m_moveTime = 1.0f;
    GameObject* zone = GameObject::Create("Start Zone");
    zone->SetActive(false);  // woken with its drivers set, as content builds it
    zone->transform()->SetPosition({0, 1, -20});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    // Spans z -21 to -19, so the walker is inside at z -20 and well outside at z -30.
    box->SetSize({2, 2, 2});
    auto* start = zone->AddComponent<MoveBetweenStart>();
    start->m_moveScript.emplace_back(route);
    start->m_checkOnlyPlayer = false;
    start->m_delay = 0.5f;
    zone->SetActive(true);
    EXPECT_FALSE(route->m_isWorking) << "held from the start";

    Ground();
    Follower* walker = Person({0, 0, -30});
    walker->m_rb->SetIsKinematic(true);
    // One entry and exit. Each placement gets physics steps of its own so that the overlap is
    // noticed, and without leaving, the next call would not be a new entry.
    auto enter = [&] {
        walker->m_rb->SetPosition({0, 0, -20});
        Steps(2);
        walker->m_rb->SetPosition({0, 0, -30});
        Steps(2);
    };
    const Vector3 expected[] = {{10, 0, 0}, {10, 0, 10}, {10, 0, 0}, {0, 0, 0}};
    RunTo(2.0f);
    EXPECT_TRUE(Near(route->m_movedRigidbogy->position(), {0, 0, 0}, 0.05f)) << "no entry, no move";
    for (const Vector3& at : expected) {
        enter();
        // Counted from now, as `RunTo` takes a moment. The 0.5 s delay and the 1 s segment leave
        // time to show that the route does not go on by itself.
        RunTo(static_cast<float>(engine.clock().fixedTime) + 3.0f);
        EXPECT_TRUE(Near(route->m_movedRigidbogy->position(), at, 0.2f));
        EXPECT_FALSE(route->m_isWorking);
    }
}

// ---- Crashes ----

class CrashTest : public ObjectsTest {
protected:
    CrashTest() {
        Ground();
        GameObject* gunman = Asset("Gunman");
        gunman->AddComponent<Gunman>();
        auto* rb = gunman->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        gunman->AddComponent<CapsuleCollider>();
        assets->m_enemy = Ref<Gunman>(gunman->GetComponent<Gunman>());
    }
    // Finds the gunmen in the scene. The template does not count: with none released the result is
    // empty.
    static std::vector<Gunman*> Released() { return Object::FindObjectsOfType<Gunman>(); }
};

// The first two flags are set on the route, the last two are the expected outcome. `crashes` and
// `keepsDriving` are not opposites: a car that halts without crashing has both false.
struct CrashCase {
    const char* name;
    bool dontCrash;
    bool useTrigger;
    bool crashes;
    bool keepsDriving;
};

class CarKillTest : public CrashTest, public ::testing::WithParamInterface<CrashCase> {};

// A joined member walks into a car's way: it dies; the car stops killing and, unless told
// otherwise, crashes at its next step and releases its gunman.
TEST_P(CarKillTest, AMemberRunOverDiesAndTheCarStopsOrCrashesAsTold) {
    const CrashCase& c = GetParam();
    Follower* member = Member({0, 0, 0});
    // Stands 8 to the side of the car's line, out of its reach, so the crowd still has a member
    // after the first one dies.
    Member({0, 0, -8}, "Far behind");
    MoveBetweenPoints* route = Route({{-12, 0, 0}, {12, 0, 0}}, Loop::None);
    // 24 units in 3 s is 8 a second. The body is 4 long, so its front meets the member when its
    // centre is near x -2, after about 1.25 s. At 2.5 s a car still driving is at x 8.
    route->m_moveTime = 3.0f;
    route->m_lookAtPoint = true;
    route->m_dontCrash = c.dontCrash;
    route->m_isUseTrigger = c.useTrigger;
    route->m_moveTriggers.emplace_back(route->m_movedRigidbogy->GetComponent<MoveTrigger>());
    GameObject* alarm = GameObject::Create("Alarm");
    route->m_alarmLight = Ref<GameObject>(alarm);
    RunTo(2.5f);
    EXPECT_TRUE(member->m_cantMove) << "run over";
    EXPECT_FALSE(InCrowd(member));
    EXPECT_EQ(route->isCrashed, c.crashes);
    EXPECT_EQ(alarm->activeSelf(), c.crashes);
    // The tag goes even when the car halts without crashing.
    EXPECT_EQ(route->m_movedRigidbogy->gameObject()->tag, c.dontCrash ? "Kill" : "Untagged");
    const float x = route->m_movedRigidbogy->position().x;
    if (c.keepsDriving)
        EXPECT_GT(x, 5.0f);
    else
        EXPECT_LT(x, 0.0f) << "it halted where it hit";
    EXPECT_EQ(Released().size(), c.crashes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cars, CarKillTest,
                         ::testing::Values(CrashCase{"Crashes", false, true, true, false},
                                           CrashCase{"StopsWithoutTrigger", false, false, false, false},
                                           CrashCase{"DontCrashDrivesOnKilling", true, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first four gunmen land front-left, back-left, front-right and back-right of the car,
// under the level, and stop being triggers once they land.
TEST_F(CrashTest, GunmenJumpOutAroundTheCar) {
    MoveBetweenPoints* route = Route({{0, 0, 0}, {0, 0, 10}}, Loop::None);
    // Held, so the car stays where it is put and the landing spots can be computed.
    route->m_isWorking = false;
    GameObject* car = route->m_movedRigidbogy->gameObject();
    car->transform()->SetPositionAndRotation({3, 0, 5}, Quaternion::Euler(0, 90, 0));  // facing +x, right is -z
    car->GetComponent<MoveTrigger>()->m_enemyAmount = 5;
    route->SpawnEnemy(car);
    std::vector<Gunman*> out = Released();
    ASSERT_EQ(out.size(), 5u);
    EXPECT_TRUE(out[0]->GetComponent<Collider>()->isTrigger()) << "in the air";
    Frames(30);
    out = Released();
    // Spots are 1 ahead or behind and 1.5 to the side: from (3, 0, 5) facing +x, front-left is x 3
    // + 1 and z 5 + 1.5. The fifth gunman shares the third one's spot. Comparing by index relies
    // on `Released` listing them in this order.
    const Vector3 expected[] = {{4, 0, 6.5f}, {2, 0, 6.5f}, {4, 0, 3.5f}, {2, 0, 3.5f}, {4, 0, 3.5f}};
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_TRUE(Near(out[i]->transform()->position(), expected[i], 1e-3f)) << "gunman " << i;
        EXPECT_FALSE(out[i]->GetComponent<Collider>()->isTrigger());
        EXPECT_EQ(out[i]->transform()->parent(), level->transform());
    }
}

TEST_F(CrashTest, ACarWithoutGunmenReleasesNone) {
    MoveBetweenPoints* route = Route({{0, 0, 0}, {0, 0, 10}}, Loop::None);
    route->m_movedRigidbogy->GetComponent<MoveTrigger>()->m_enemyAmount = 0;
    route->SpawnEnemy(route->m_movedRigidbogy->gameObject());
    EXPECT_TRUE(Released().empty());
}

TEST_F(CrashTest, AWreckNeverDrivesAgain) {
    MoveBetweenPoints* route = Route({{0, 0, 0}, {0, 0, 10}}, Loop::PingPong);
    route->m_moveTime = 1.0f;
    RunTo(0.3f);
    route->Crash();
    RunTo(0.6f);
    const Vector3 wreck = route->m_movedRigidbogy->position();
    route->m_isWorking = true;  // a start volume or the stage starting it again
    RunTo(1.5f);
    EXPECT_TRUE(Near(route->m_movedRigidbogy->position(), wreck, 1e-3f));
    EXPECT_EQ(Released().size(), 1u) << "a crash releases once";
    // A second crash on the same wreck, with another second for a late release to show up.
    route->Crash();
    RunTo(2.5f);
    EXPECT_EQ(Released().size(), 1u);
}

// ---- Street cars ----

TEST_F(ObjectsTest, ARepeatedRouteSwapsInARandomCarAtTheStart) {
    std::vector<GameObject*> candidates;
    for (const char* name : {"Red Car", "Blue Car"}) {
        // Candidates are templates in the asset scene; the car that appears on the route is
        // recognised by how its name begins, not by its pointer.
        GameObject* car = Asset(name);
        auto* rb = car->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        car->AddComponent<BoxCollider>();
        auto* detector = car->AddComponent<MoveTrigger>();
        GameObject* alarm = Asset("Alarm");
        alarm->transform()->SetParent(car->transform());
        auto* street = car->AddComponent<RandomMovedCar>();
        street->m_alarmLight = Ref<GameObject>(alarm);
        street->m_moveTrigger = Ref<MoveTrigger>(detector);
        candidates.push_back(car);
    }
    MoveBetweenPoints* route = Route({{0, 0, 0}, {0, 0, 10}}, Loop::Repeat);
    route->m_moveTime = 1.0f;
    route->m_isUseRandomCar = true;
    for (GameObject* c : candidates) route->m_movedRandomRigidbogy.emplace_back(c->GetComponent<Rigidbody>());
    // Copied before the swap, because the route's own field will point to the new car; the copy
    // turns false once the old car is destroyed.
    Ref<Rigidbody> first = route->m_movedRigidbogy;
    // A segment takes 1 s, so this is just after the first return to the start; 0.1 s at 10 units
    // a second leaves the new car near z 1.
    RunTo(1.1f);
    EXPECT_FALSE(first) << "the old car is gone";
    ASSERT_TRUE(route->m_movedRigidbogy);
    GameObject* swapped = route->m_movedRigidbogy->gameObject();
    EXPECT_TRUE(swapped->name.starts_with("Red Car") || swapped->name.starts_with("Blue Car")) << swapped->name;
    EXPECT_EQ(swapped->transform()->parent(), route->transform());
    ASSERT_EQ(route->m_moveTriggers.size(), 1u);
    EXPECT_EQ(route->m_moveTriggers[0].get(), swapped->GetComponent<MoveTrigger>());
    EXPECT_EQ(route->m_alarmLight.get(), swapped->GetComponent<RandomMovedCar>()->m_alarmLight.get());
    EXPECT_FALSE(route->m_alarmLight->activeSelf()) << "a street car starts with its alarm off";
    EXPECT_LT(swapped->transform()->position().z, 1.5f) << "back at the first point";
    EXPECT_GT(Vector3::Dot(swapped->transform()->forward(), Vector3::forward), 0.99f);
}

TEST_F(ObjectsTest, ARouteOfOnePointStaysPutWithAnError) {
    int errors = 0;
    const auto sub = Debug::logMessageReceived().Subscribe([&errors](const std::string&, const std::string&, LogType type) {
        // Counts errors whatever their text; exactly one is expected over a full second, so it
        // must not repeat each frame.
        errors += type == LogType::Error;
    });
    MoveBetweenPoints* route = Route({{4, 0, 0}}, Loop::PingPong);
    route->m_movedRigidbogy->SetPosition({1, 0, 1});
    RunTo(1.0f);
    Debug::logMessageReceived().Unsubscribe(sub);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(Near(route->m_movedRigidbogy->position(), {1, 0, 1}, 1e-4f));
}

TEST_F(ObjectsTest, AZeroSegmentTimeNeitherFreezesNorLeavesTheRoute) {
    MoveBetweenPoints* route = Route(kABC, Loop::PingPong);
    // `RunTo` returning at all is the first check, as an endless run through segments of no
    // duration would hang here. The finite check then catches a division by the zero time, and the
    // bounds are the box around A, B and C.
    route->m_moveTime = 0.0f;
    RunTo(1.0f);
    const Vector3 p = route->m_movedRigidbogy->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    EXPECT_TRUE(p.x >= 0.0f && p.x <= 10.0f && p.z >= 0.0f && p.z <= 10.0f);
}

}  // namespace
}  // namespace objects_test
