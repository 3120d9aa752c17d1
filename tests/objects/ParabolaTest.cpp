/*
 * Checks arc maths at three levels: a parabola in the plane through three points, an arc in space
 * through three points, and a controller that chains arcs through named markers and turns a time
 * into a position. The first two are built and queried directly. The controller needs a scene, and
 * gets its chain either in its first frame or when it is asked to refresh before that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/Parabola3D.h"
#include "objects/ParabolaController.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Compares each axis on its own, so the points may be further apart than the tolerance. A failure
// is reported at these lines, not at the caller, which makes `what` the way to tell calls apart.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(Parabola2DTest, ThroughThreePointsWithItsApex) {
    // This is y = -0.2x^2 + 2x: at x 5 that gives -5 + 10 = 5, and the apex is at -b / 2a = 5.
    // `Length` is the span in x from first to third point, not the length of the curve.
    const Parabola3D::Parabola2D p({0, 0}, {5, 5}, {10, 0});
    EXPECT_NEAR(p.a(), -0.2f, 1e-6f);
    EXPECT_NEAR(p.b(), 2.0f, 1e-6f);
    EXPECT_NEAR(p.c(), 0.0f, 1e-6f);
    EXPECT_NEAR(p.E().x, 5.0f, 1e-5f);
    EXPECT_NEAR(p.E().y, 5.0f, 1e-5f);
    EXPECT_NEAR(p.Length(), 10.0f, 1e-5f);

    const Parabola3D::Parabola2D square({1, 1}, {2, 4}, {3, 9});  // y = x^2
    EXPECT_NEAR(square.a(), 1.0f, 1e-5f);
    EXPECT_NEAR(square.b(), 0.0f, 1e-5f);
    EXPECT_NEAR(square.c(), 0.0f, 1e-5f);
    EXPECT_NEAR(square.ValueAt(-3.0f), 9.0f, 1e-4f);
}

TEST(Parabola2DTest, PointsSharingAnXAreShiftedApart) {
    const Parabola3D::Parabola2D p({0, 0}, {0, 2}, {4, 0});
    EXPECT_TRUE(std::isfinite(p.a()) && std::isfinite(p.b()) && std::isfinite(p.c()));
    // Equal x values would make a fit through the points divide by zero. The tolerance is half the
    // 2e-5 shift, so a length of exactly 4 would fail.
    EXPECT_NEAR(p.Length(), 4.0f + 2e-5f, 1e-5f) << "first to third point after the shift";
}

TEST(Parabola3DTest, ArcOverTheMiddlePoint) {
    const Parabola3D arc({0, 0, 0}, {5, 5, 0}, {10, 0, 0});
    // The measure is the straight distance to the middle point plus the one from there to the end,
    // here sqrt(50) twice, about 14.14. A quarter of it lands at x 2.5, where -0.2 * 6.25 + 5
    // gives 3.75.
    EXPECT_NEAR(arc.Length(), 2.0f * std::sqrt(50.0f), 1e-4f);
    EXPECT_FALSE(arc.tooClose);
    ExpectNear(arc.h, {0, 5, 0}, 1e-4f);
    ExpectNear(arc.GetPositionAtLength(0.0f), {0, 0, 0}, 1e-5f, "start");
    ExpectNear(arc.GetPositionAtLength(arc.Length() / 2.0f), {5, 5, 0}, 1e-4f, "middle");
    ExpectNear(arc.GetPositionAtLength(arc.Length()), {10, 0, 0}, 1e-4f, "end");
    // A quarter of the measure: a quarter along the chord, at the parabola's height there.
    ExpectNear(arc.GetPositionAtLength(arc.Length() / 4.0f), {2.5f, 3.75f, 0}, 1e-4f, "quarter");
}

TEST(Parabola3DTest, TiltedArcBulgesTowardItsMiddlePoint) {
    // The chord climbs; the middle point stands off to the side of it.
    const Vector3 A(0, 0, 0), B(4, 3, 6), C(0, 4, 12);
    const Parabola3D arc(A, B, C);
    ExpectNear(arc.GetPositionAtLength(arc.Length()), C, 1e-4f);
    const Vector3 middle = arc.GetPositionAtLength(arc.Length() / 2.0f);
    const Vector3 chordMiddle = (A + C) / 2.0f;
    // Projects the bulge onto the direction from the chord's middle (0, 2, 6) to B. A flat arc
    // gives 0 and one bent the wrong way a negative value; B itself is about 4.12 away.
    EXPECT_GT(Vector3::Dot(middle - chordMiddle, (B - chordMiddle).normalized()), 1.0f) << "toward B";
}

struct StraightCase {
    const char* label;
    Vector3 A, B, C;
    Vector3 middle;  // at half the measure
};

class StraightArcTest : public ::testing::TestWithParam<StraightCase> {};

TEST_P(StraightArcTest, EndsAtTheLastPointAndStaysFinite) {
    const StraightCase& c = GetParam();
    const Parabola3D arc(c.A, c.B, c.C);
    // Takes 21 samples, both ends included, since a degenerate arc could give NaN at one place and
    // not at another.
    for (int i = 0; i <= 20; ++i) EXPECT_TRUE(Finite(arc.GetPositionAtLength(arc.Length() * i / 20.0f))) << c.label << " " << i;
    ExpectNear(arc.GetPositionAtLength(0.0f), c.A, 1e-4f, c.label);
    ExpectNear(arc.GetPositionAtLength(arc.Length() / 2.0f), c.middle, 1e-3f, c.label);
    ExpectNear(arc.GetPositionAtLength(arc.Length()), c.C, 1e-4f, c.label);
}

// In the first two cases half the measure is half the chord, wherever the middle point lies: 5 of
// 10, and 2 of 4. The vertical case goes 6 up and 4 down, so 5 is still on the way up. In the last
// one 5 up plus sqrt(125), about 11.18, is 16.18; half is 8.09, which is 3.09 past the middle
// point, or 0.276 of the way to (10, 0, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, StraightArcTest,
    ::testing::Values(StraightCase{"collinear", {0, 0, 0}, {3, 0, 0}, {10, 0, 0}, {5, 0, 0}},
                      StraightCase{"middle point behind", {0, 0, 0}, {-2, 0, 0}, {4, 0, 0}, {2, 0, 0}},
                      // Stacked straight up: up to the middle point, then down to the last one.
                      StraightCase{"vertical", {0, 0, 0}, {0, 6, 0}, {0, 2, 0}, {0, 5, 0}},
                      StraightCase{"all in one place", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
                      StraightCase{"start and end coincide", {0, 0, 0}, {4, 3, 0}, {0, 0, 0}, {4, 3, 0}},
                      // Straight up to the middle point, then along the line to the end.
                      StraightCase{"middle over the start", {0, 0, 0}, {0, 5, 0}, {10, 0, 0}, {2.76393f, 3.61803f, 0}}),
    [](const ::testing::TestParamInfo<StraightCase>& info) {
        std::string name = info.param.label;
        // GoogleTest names cannot hold spaces, so those of the label are replaced.
        for (char& ch : name) ch = ch == ' ' ? '_' : ch;
        return name;
    });

// Paths in a scene: markers below a root, a controller asked for positions by time.
class ParabolaControllerTest : public EngineTest {
protected:
    GameObject* Root(const std::vector<std::pair<std::string, Vector3>>& markers) {
        GameObject* root = GameObject::Create("Path");
        for (const auto& [name, position] : markers) {
            GameObject* m = GameObject::Create(name);
            m->transform()->SetParent(root->transform(), false);
            m->transform()->SetPosition(position);
        }
        return root;
    }
    ParabolaController* Controller(GameObject* root) {
        auto* c = GameObject::Create("Flyer")->AddComponent<ParabolaController>();
        c->ParabolaRoot = Ref<GameObject>(root);
        Frames(1);  // the chain is built at the first frame
        return c;
    }
};

TEST_F(ParabolaControllerTest, FiveMarkersMakeTwoArcsAndTheLookupMovesOnOnlyPastAnArcsEnd) {
    // Names, not the order of the children, set the order of the markers.
    GameObject* root = Root({{"P3", {15, 5, 0}}, {"P0", {0, 0, 0}}, {"P2", {10, 0, 0}}, {"P1", {5, 5, 0}}, {"P4", {20, 0, 0}}});
    ParabolaController* path = Controller(root);
    ASSERT_TRUE(path->HasChain());
    // Sets the speed to 2, so each arc takes 14.14 / 2 = 7.07 s and both together 14.14 s.
    path->RefreshTransforms(2.0f);
    const ParabolaController::ParabolaFly& fly = *path->parabolaFly;
    ASSERT_EQ(fly.parabolas.size(), 2u);
    const float arc = 2.0f * std::sqrt(50.0f);
    EXPECT_NEAR(fly.partDuration[0], arc / 2.0f, 1e-4f) << "length over speed";
    EXPECT_NEAR(path->GetDuration(), arc, 1e-4f);

    const float first = fly.partDuration[0];
    EXPECT_EQ(fly.ArcAt(first), 0) << "the end of the first arc still belongs to it";
    // `nextafter` gives the smallest float above the boundary, so the switch is pinned to the
    // exact end.
    EXPECT_EQ(fly.ArcAt(std::nextafter(first, 100.0f)), 1);
    ExpectNear(path->GetPositionAtTime(first), {10, 0, 0}, 1e-4f);
    ExpectNear(path->GetPositionAtTime(first / 2.0f), {5, 5, 0}, 1e-4f);
    ExpectNear(path->GetPositionAtTime(first * 1.5f), {15, 5, 0}, 1e-4f);
    ExpectNear(path->GetPositionAtTime(-3.0f), {0, 0, 0}, 1e-5f, "before the start");
    ExpectNear(path->GetPositionAtTime(1e6f), {20, 0, 0}, 1e-4f, "after the end");
    EXPECT_EQ(path->getPoints().front()->name, "P0");
    EXPECT_EQ(path->getPoints().back()->name, "P4");
}

TEST_F(ParabolaControllerTest, AskedBeforeItsFirstFrameItBuildsTheChainThenAndKeepsIt) {
    // A car shown by a delayed call asks for its path in the same phase, before any Start.
    GameObject* root = Root({{"P0", {0, 0, 0}}, {"P1", {5, 5, 0}}, {"P2", {10, 0, 0}}});
    auto* path = GameObject::Create("Flyer")->AddComponent<ParabolaController>();
    path->ParabolaRoot = Ref<GameObject>(root);
    // No frame has run, so this call has to build the chain itself.
    path->RefreshTransforms(2.0f);
    ASSERT_TRUE(path->HasChain());
    Frames(1);
    EXPECT_NEAR(path->GetDuration(), std::sqrt(50.0f), 1e-4f) << "its first frame keeps the chain and its speed";
}

TEST_F(ParabolaControllerTest, MarkersSortByNameAsAPersonReadsThemAndSkipInactiveOnes) {
    GameObject* root = Root({{"b", {}}, {"C", {}}, {"a", {}}, {"A", {}}, {"off", {}}});
    root->transform()->Find("off")->gameObject()->SetActive(false);
    std::vector<std::string> names;
    for (GameObject* m : ParabolaController::ParabolaFly::Markers(*root)) names.push_back(m->name);
    // Case does not separate letters: plain character order would give A, C, a, b. `off` is absent
    // because it is inactive.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "A", "b", "C"}));
}

struct CountCase {
    int markers;
    const char* error;
};

class MarkerCountTest : public ParabolaControllerTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(MarkerCountTest, AChainNeedsAnOddCountOfAtLeastThree) {
    std::vector<std::pair<std::string, Vector3>> markers;
    for (int i = 0; i < GetParam().markers; ++i) markers.push_back({"P" + std::to_string(i), {5.0f * i, 0, 0}});
    GameObject* root = Root(markers);
    std::string error;
    EXPECT_EQ(ParabolaController::ParabolaFly::Build(*root, error), nullptr);
    EXPECT_EQ(error, GetParam().error);

    // The same bad root given to a controller: without a chain it reports a duration of 0 and its
    // own position.
    ParabolaController* path = Controller(root);
    EXPECT_FALSE(path->HasChain());
    EXPECT_EQ(path->GetDuration(), 0.0f);
    ExpectNear(path->GetPositionAtTime(1.0f), path->transform()->position(), 1e-6f, "stays where it is");
}

// A count of 0 breaks both rules and gets the message about odd numbers, so that one takes
// precedence; 1 is odd and gets the message about three.
INSTANTIATE_TEST_SUITE_P(Counts, MarkerCountTest,
                         ::testing::Values(CountCase{0, "ParabolaRoot needs odd number of points"},
                                           CountCase{1, "ParabolaRoot needs at least three points"},
                                           CountCase{4, "ParabolaRoot needs odd number of points"}));

TEST_F(ParabolaControllerTest, ContentProblemsNameTheMarkers) {
    auto problem = [this](const std::vector<std::pair<std::string, Vector3>>& markers) {
        return ParabolaController::ParabolaFly::Problem(ParabolaController::ParabolaFly::Markers(*Root(markers)));
    };
    EXPECT_EQ(problem({{"P0", {0, 0, 0}}, {"P1", {5, 5, 0}}, {"P2", {10, 0, 0}}}), "");
    EXPECT_EQ(problem({{"P0", {0, 0, 0}}, {"P1", {0, 0, 0}}, {"P2", {10, 0, 0}}}), "markers 'P0' and 'P1' coincide");
    // Neighbouring arcs share a marker: P0 P1 P2, then P2 P3 P4. With P4 on P2 the second arc has
    // no chord.
    EXPECT_EQ(problem({{"P0", {0, 0, 0}}, {"P1", {5, 5, 0}}, {"P2", {10, 0, 0}}, {"P3", {15, 5, 0}}, {"P4", {10, 0, 0}}}),
              "markers 'P2' and 'P4' coincide");
    // P1 shares x and z with P2. `Parabola3D` still answers for stacked points, as the vertical
    // case above shows, but as content they are reported.
    EXPECT_EQ(problem({{"P0", {0, 0, 0}}, {"P1", {10, 4, 0}}, {"P2", {10, 0, 0}}}),
              "marker 'P1' stands straight over 'P0' or 'P2': no arc passes through them");
    EXPECT_EQ(problem({{"P0", {0, 0, 0}}, {"P1", {5, 5, 0}}}), "ParabolaRoot needs odd number of points");
}

TEST_F(ParabolaControllerTest, FollowModeCarriesItsObjectAlongThePathOnTheGameClock) {
    GameObject* root = Root({{"P0", {0, 0, 0}}, {"P1", {5, 5, 0}}, {"P2", {10, 0, 0}}, {"P3", {15, 5, 0}}, {"P4", {20, 0, 0}}});
    ParabolaController* path = Controller(root);
    path->Speed = 2.0f * std::sqrt(50.0f);  // one arc a second
    path->FollowParabola();
    ExpectNear(path->transform()->position(), {0, 0, 0}, 1e-5f);

    int arcChanges = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        // The flag adds 1 in a frame where the arc changes, so the sum is the number of changes.
        arcChanges += path->nextParbola;
    }
    ExpectNear(path->transform()->position(), {5, 5, 0}, 1e-3f, "half a second: the top of the first arc");
    // Makes 90 frames in all, 1.5 s: half an arc into the second one, past the single change at 1
    // s.
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        arcChanges += path->nextParbola;
    }
    EXPECT_EQ(arcChanges, 1);
    ExpectNear(path->transform()->position(), {15, 5, 0}, 1e-3f);
    // Now 130 frames, about 2.17 s, past the 2 s that both arcs take.
    Frames(40);
    ExpectNear(path->transform()->position(), {20, 0, 0}, 1e-4f, "rests on the last marker");
    EXPECT_FALSE(path->Animation);

    // Starts over from a finished run and stops it 6 frames in. One more frame is run before the
    // check, since the end shows in the frame after `StopFollow`.
    path->FollowParabola();
    Frames(6);
    path->StopFollow();
    Frames(1);
    EXPECT_FALSE(path->Animation) << "stopped the frame after StopFollow";
    EXPECT_EQ(path->animationTime, std::numeric_limits<float>::max());
}

}  // namespace
