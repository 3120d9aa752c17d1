/*
 * Tests the curve that a level's way follows. A way is an object whose children are control
 * points; GenWay turns them into a list of samples, and GetPosByDist and GetWayLength then answer
 * from that list, so GenWay has to run first. The tests cover a straight and a bent way, a
 * three-point way that is laid out anew from its stage's start and target, and ways that cannot be
 * built. Error log lines are collected by the fixture, since a failed build is reported through
 * the log.
 */
#include <string>
#include <vector>

#include "level/CatmullRomGenPoints.h"
#include "level/LevelPart.h"
#include "level/Target.h"
#include "platform/core/Debug.h"
#include "tests/platform/EngineFixture.h"

// Test-local names stay in this file.
namespace {

class WayTest : public EngineTest {
protected:
    WayTest() {
        logToken = Debug::logMessageReceived().Subscribe([this](const std::string& m, const std::string&, LogType type) {
            // Keeps errors alone, so a warning with the same text would not satisfy Logged.
            if (type == LogType::Error) errors.push_back(m);
        });
    }
    // The handler captures this, so it must be removed before the fixture goes away, or a later
    // log line would reach a dead object.
    ~WayTest() override { Debug::logMessageReceived().Unsubscribe(logToken); }

    // A way object whose children are the control points, in order.
    static CatmullRomGenPoints* Way(const std::vector<Vector3>& points, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create("Way");
        if (parent) go->transform()->SetParent(parent);
        for (const Vector3& p : points) {
            GameObject* child = GameObject::Create("Point");
            child->transform()->SetParent(go->transform());
            child->transform()->SetPosition(p);
        }
        // The component is added after the points, so the children are in place by the time it
        // exists.
        return go->AddComponent<CatmullRomGenPoints>();
    }

    // Looks for a part of the text, so the tests need not repeat the whole log line.
    bool Logged(const std::string& text) const {
        for (const std::string& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> errors;
    Event<const std::string&, const std::string&, LogType>::Token logToken = 0;
};

// The curve runs between the inner points, from z = 10 to z = 20; the outer two just shape it. The
// legs after the first measure 10 + 10 = 20 and give 10 steps, in line with 24.485 giving 12 in
// the bent way below.
TEST_F(WayTest, AStraightWaySamplesItsOneSegmentByTheWholeControlLength) {
    CatmullRomGenPoints* way = Way({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}});
    way->GenWay();
    EXPECT_EQ(way->m_div, 10);
    // Ten steps have eleven ends. The check is fatal because front() and back() must not be called
    // on an empty list.
    ASSERT_EQ(way->m_points.size(), 11u);
    EXPECT_EQ(way->m_points.front(), Vector3(0, 0, 10));
    EXPECT_EQ(way->m_points.back(), Vector3(0, 0, 20));
    EXPECT_NEAR(way->GetWayLength(), 10.0f, 1e-4f);
    // Distance counts from the start of the curve and not from the origin: 10 + 4 = 14.
    EXPECT_EQ(way->GetPosByDist(4), Vector3(0, 0, 14));
}

struct DistCase {
    const char* name;
    float distance;
    Vector3 expected;
};

// Gives the distance cases the way builder and the log handling of WayTest.
class WayDistanceTest : public WayTest, public ::testing::WithParamInterface<DistCase> {};

TEST_P(WayDistanceTest, PositionsAlongTheWayAreClampedToItsEnds) {
    CatmullRomGenPoints* way = Way({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}});
    way->GenWay();
    EXPECT_EQ(way->GetPosByDist(GetParam().distance), GetParam().expected);
}

// The way is 10 long, with samples one unit apart. Distance 4.5 falls between the samples at z =
// 14 and z = 15 and gives 14.5, while -5 and 1000 give the first and the last point.
INSTANTIATE_TEST_SUITE_P(Distances, WayDistanceTest,
                         ::testing::Values(DistCase{"BelowZero", -5, {0, 0, 10}}, DistCase{"Start", 0, {0, 0, 10}},
                                           DistCase{"BetweenSamples", 4.5f, {0, 0, 14.5f}},
                                           DistCase{"End", 10, {0, 0, 20}}, DistCase{"BeyondTheEnd", 1000, {0, 0, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WayTest, ABentWayPassesThroughItsInnerPointsWithoutDoubledJoints) {
    const std::vector<Vector3> points{{0, 0, -4}, {0, 0, 0}, {0, 0, 8}, {6, 0, 14}, {6, 0, 22}};
    CatmullRomGenPoints* way = Way(points);
    way->GenWay();
    // 8 + 8.485 + 8 = 24.485 of control length: 12 samples per segment.
    ASSERT_EQ(way->m_div, 12);
    ASSERT_EQ(way->m_points.size(), 2u * 12 + 1) << "the second segment does not repeat the joint";
    EXPECT_EQ(way->m_points[0], points[1]);
    // With 12 steps per segment the shared joint sits at index 12, the end of the first segment
    // and the start of the second.
    EXPECT_EQ(way->m_points[12], points[2]);
    EXPECT_EQ(way->m_points[24], points[3]);
    // A joint stored twice would show up as two equal neighbours here.
    EXPECT_NE(way->m_points[11], way->m_points[12]);
    EXPECT_NEAR(way->GetWayLength(), CatmullRomGenPoints::CalcLength(way->m_points), 1e-5f);
    // The way bends, so it must be longer than the straight line between its ends, which is the
    // square root of 6 * 6 + 14 * 14, about 15.23.
    EXPECT_GT(way->GetWayLength(), Vector3::Distance(points[1], points[3]));
}

// Walks along the samples and adds up the distances between them, so each expected position comes
// from the list itself and no even spacing has to be assumed.
TEST_F(WayTest, EverySampleOfABentWayIsAtItsArcLengthAndHalfwayIsBetweenNeighbours) {
    CatmullRomGenPoints* way = Way({{0, 0, -4}, {0, 0, 0}, {0, 0, 8}, {6, 0, 14}, {6, 0, 22}});
    way->GenWay();
    const std::vector<Vector3>& samples = way->m_points;
    ASSERT_EQ(samples.size(), 25u);
    float along = 0.0f;
    for (size_t k = 0; k < samples.size(); ++k) {
        // Adds the sample index to any failure message inside the loop.
        SCOPED_TRACE(k);
        EXPECT_EQ(way->GetPosByDist(along), samples[k]);
        // The last sample has no neighbour, so the loop must end before samples[k + 1] is read.
        if (k + 1 == samples.size()) break;
        const float segment = Vector3::Distance(samples[k], samples[k + 1]);
        EXPECT_EQ(way->GetPosByDist(along + segment * 0.5f), Vector3::Lerp(samples[k], samples[k + 1], 0.5f));
        along += segment;
    }
}

// Three points are too few for a curve with guides at both ends, so GenWay takes the start and the
// target from the stage's LevelPart and places the points itself.
TEST_F(WayTest, AThreePointWayIsLaidOnItsStageOnce) {
    GameObject* stage = GameObject::Create("Stage");
    auto* part = stage->AddComponent<LevelPart>();
    GameObject* start = GameObject::Create("Start");
    start->transform()->SetParent(stage->transform());
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetParent(stage->transform());
    target->transform()->SetPosition({0, 0, 40});
    // The start stays at the origin and the target is at z = 40; these two references fix the
    // whole layout expected below.
    part->m_ballPoint = Ref<Transform>(start->transform());
    part->m_target = Ref<Target>(target->AddComponent<Target>());

    // The points are deliberately off the line and none of these positions appears in the expected
    // list, which shows that they are overwritten.
    CatmullRomGenPoints* way = Way({{3, 0, 3}, {7, 0, 1}, {2, 0, 9}}, stage->transform());
    way->GenWay();
    Transform* root = way->transform();
    // Start 0, middle 20 and target 40, with one guide point 10 units before the start and one 10
    // units beyond the target.
    const std::vector<Vector3> expected{{0, 0, -10}, {0, 0, 0}, {0, 0, 20}, {0, 0, 40}, {0, 0, 50}};
    // The loop and the name checks index children up to 4, so a wrong count ends the test here.
    ASSERT_EQ(root->childCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(root->GetChild(i)->position(), expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(root->GetChild(0)->gameObject()->name, "Guide Point");
    EXPECT_EQ(root->GetChild(4)->gameObject()->name, "Guide Point");
    EXPECT_TRUE(way->isPoinstSet);
    // This flag marks the way as laid out; the second GenWay call below must find five children
    // and leave it at five.
    EXPECT_EQ(way->GetPosByDist(0), Vector3(0, 0, 0));
    EXPECT_EQ(way->GetPosByDist(40), Vector3(0, 0, 40));

    way->GenWay();
    EXPECT_EQ(root->childCount(), 5) << "a second generation adds no guide points";
}

// Control points that cannot make a way, with a piece of the error text expected for them.
struct BrokenWayCase {
    const char* name;
    std::vector<Vector3> points;
    const char* error;
};

class BrokenWayTest : public WayTest, public ::testing::WithParamInterface<BrokenWayCase> {};

// A failed build must leave the way usable: the list is empty, the length is 0, and asking for a
// position returns zero with a further log line instead of reading a sample.
TEST_P(BrokenWayTest, AWayThatCannotBeBuiltHasNoPointsAndSaysSo) {
    CatmullRomGenPoints* way = Way(GetParam().points);
    way->GenWay();
    EXPECT_TRUE(Logged(GetParam().error));
    EXPECT_TRUE(way->m_points.empty());
    EXPECT_EQ(way->GetWayLength(), 0.0f);
    EXPECT_EQ(way->GetPosByDist(3), Vector3::zero);
    EXPECT_TRUE(Logged("Way not calculated"));
}

INSTANTIATE_TEST_SUITE_P(Ways, BrokenWayTest,
                         ::testing::Values(BrokenWayCase{"NoPoints", {}, "NEED MORE POINTS"},
                                           BrokenWayCase{"TwoPoints", {{0, 0, 0}, {0, 0, 10}}, "NEED MORE POINTS"},
                                           // Under 2 units of control length: no samples per segment.
                                           BrokenWayCase{"TooShort", {{0, 0, 0}, {0, 0, 0.5f}, {0, 0, 1}, {0, 0, 1.5f}}, "Way too short"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
