/*
 * Pins down the conventions and edge cases of the quaternion type: axis directions, Euler order,
 * product order, and the results for zero, parallel or opposite input. Many expectations rotate
 * known vectors and compare where they land, because q and -q are the same rotation while their
 * components differ. Components are compared directly where the sign or an exact arrival matters.
 * The tests are independent of each other and share just the small helpers at the top.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Quaternion.h"

namespace {

// The tolerance is absolute and applies per component, so the default suits vectors of roughly
// unit length; a comparison of angles in degrees passes a wider one.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation, accepting the sign flip (q and -q); compares how the basis is moved, which is
// far tighter than the 0.16 degree tolerance of operator==.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float tolerance = 1e-5f) {
    // Two perpendicular vectors fix a rotation completely, since the image of right follows from
    // those of forward and up.
    ExpectNear(actual * Vector3::forward, expected * Vector3::forward, tolerance);
    ExpectNear(actual * Vector3::up, expected * Vector3::up, tolerance);
}

// One NaN component is enough to spoil a rotation, so the degenerate cases assert on this before
// they measure anything.
bool HasNaN(const Quaternion& q) {
    return std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w);
}

TEST(QuaternionTest, EulerTurnsTheBasisVectors) {
    struct Case {
        Vector3 euler, input, expected;
    };
    // The rows fix a left-handed frame with x right, y up and z forward: positive yaw turns
    // forward to the right, positive pitch tips it down, positive roll lifts right towards up. The
    // last row sends a vector that is not a unit axis through a zero rotation and wants it back
    // unchanged.
    const Case cases[] = {
        {{0.0f, 90.0f, 0.0f}, Vector3::forward, Vector3::right},
        {{0.0f, -90.0f, 0.0f}, Vector3::forward, Vector3::left},
        {{0.0f, 180.0f, 0.0f}, Vector3::forward, Vector3::back},
        {{90.0f, 0.0f, 0.0f}, Vector3::forward, Vector3::down},
        {{-90.0f, 0.0f, 0.0f}, Vector3::forward, Vector3::up},
        {{0.0f, 0.0f, 90.0f}, Vector3::right, Vector3::up},
        {{0.0f, 0.0f, 90.0f}, Vector3::up, Vector3::left},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
}

TEST(QuaternionTest, EulerComposesZThenXThenY) {
    const Quaternion q = Quaternion::Euler(30.0f, 45.0f, 60.0f);
    // Independently computed in double precision.
    EXPECT_NEAR(q.x, 0.3919038f, 1e-6f);
    EXPECT_NEAR(q.y, 0.2005621f, 1e-6f);
    EXPECT_NEAR(q.z, 0.3604234f, 1e-6f);
    EXPECT_NEAR(q.w, 0.8223632f, 1e-6f);

    // The rightmost factor acts first, so this product rolls by 60, then pitches by 30, then yaws
    // by 45, although Euler takes its arguments in x, y, z order.
    const Quaternion composed = Quaternion::AngleAxis(45.0f, Vector3::up) * Quaternion::AngleAxis(30.0f, Vector3::right) *
                                Quaternion::AngleAxis(60.0f, Vector3::forward);
    // A dot of +1 asks for the same sign as well as the same rotation; the negated quaternion
    // would give -1.
    EXPECT_NEAR(Quaternion::Dot(q, composed), 1.0f, 1e-6f);
    // Ry(45) Rx(30) Rz(60) (1, 2, 3) with plain rotation matrices.
    ExpectNear(q * Vector3{1.0f, 2.0f, 3.0f}, {1.625665f, 0.116025f, 3.368048f}, 1e-5f);
    EXPECT_TRUE(Quaternion::Euler(Vector3{30.0f, 45.0f, 60.0f}) == q);
}

TEST(QuaternionTest, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vector3 input, expected;
    };
    // Angles come into range by whole turns: -10 becomes 350 and 719 becomes 359. At a pole yaw
    // and roll share one axis, so just their combination survives: pitch 450 is 90, and -100 - 45
    // = -145 is reported as yaw 215 with roll 0.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{10.0f, 20.0f, 30.0f}, {10.0f, 20.0f, 30.0f}},
        {{-10.0f, -20.0f, -30.0f}, {350.0f, 340.0f, 330.0f}},
        {{370.0f, 400.0f, 719.0f}, {10.0f, 40.0f, 359.0f}},
        {{45.0f, -135.0f, 200.0f}, {45.0f, 225.0f, 200.0f}},
        {{89.0f, 10.0f, 10.0f}, {89.0f, 10.0f, 10.0f}},
        {{-89.0f, 300.0f, 5.0f}, {271.0f, 300.0f, 5.0f}},
        {{0.0f, 180.0f, 0.0f}, {0.0f, 180.0f, 0.0f}},
        // Pitched straight down or up: only y - z (resp. y + z) matters and z comes back 0.
        {{90.0f, 30.0f, 20.0f}, {90.0f, 10.0f, 0.0f}},
        {{-90.0f, 30.0f, 20.0f}, {270.0f, 50.0f, 0.0f}},
        {{90.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f}},
        {{-270.0f, 30.0f, 20.0f}, {90.0f, 10.0f, 0.0f}},
        {{450.0f, -100.0f, 45.0f}, {90.0f, 215.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input.x << ", " << c.input.y << ", " << c.input.z);
        const Quaternion q = Quaternion::Euler(c.input);
        const Vector3 euler = q.eulerAngles();
        // This tolerance is in degrees, hence wider than the one used for unit vectors.
        ExpectNear(euler, c.expected, 2e-3f);
        // The comparison must ignore the sign: adding a whole turn to one angle shifts its half
        // angle by 180 degrees, which negates the quaternion but moves vectors just the same.
        ExpectSameRotation(Quaternion::Euler(euler), q);
    }
}

TEST(QuaternionTest, EulerAnglesRebuildAnyRotation) {
    // Pitches beyond +-90, the poles themselves and just beside them, where yaw and roll
    // are nearly interchangeable.
    const float pitches[] = {-360.0f, -270.0f, -135.0f, -90.0f, -89.999f, -89.9f, -45.0f, 0.0f, 30.0f,
                             89.9f,   89.999f, 89.9999f, 90.0f,  90.001f,  120.0f, 225.0f, 270.0f, 270.01f};
    for (const float x : pitches) {
        // Starting at -350, steps of 37 and 41 degrees give 20 yaws and 18 rolls, none of them a
        // multiple of 90, so each pitch meets 360 uneven pairs.
        for (float y = -350.0f; y <= 360.0f; y += 37.0f) {
            for (float z = -350.0f; z <= 360.0f; z += 41.0f) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 euler = q.eulerAngles();
                for (int i = 0; i < 3; ++i) {
                    ASSERT_GE(euler[i], 0.0f);
                    // The upper bound is strict because wrapping can break it: -1e-6 + 360 rounds
                    // to exactly 360 in float, which has to be reported as 0 instead.
                    ASSERT_LT(euler[i], 360.0f);
                }
                SCOPED_TRACE(testing::Message() << x << ", " << y << ", " << z);
                ExpectSameRotation(Quaternion::Euler(euler), q, 5e-5f);
            }
        }
    }
}

TEST(QuaternionTest, AngleAxisAndBack) {
    // A third of a turn about the diagonal cycles the axes.
    const Quaternion q = Quaternion::AngleAxis(120.0f, {1.0f, 1.0f, 1.0f});
    // The axis passed in has length sqrt(3), so these results hold only if AngleAxis normalises
    // it.
    ExpectNear(q * Vector3::right, Vector3::up);
    ExpectNear(q * Vector3::up, Vector3::forward);

    float angle = 0.0f;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 120.0f, 1e-3f);
    const float d = 1.0f / std::sqrt(3.0f);
    // The axis comes back at unit length, about 0.577 per component, not as the (1, 1, 1) that
    // went in.
    ExpectNear(axis, {d, d, d});

    // The identity has no axis of its own. The angle must be exactly 0, while the axis may point
    // anywhere as long as it has unit length and callers can use it without a check.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_NEAR(axis.magnitude(), 1.0f, 1e-6f);

    // A zero axis has no direction to turn about, so the 90 degrees are dropped.
    EXPECT_TRUE(Quaternion::AngleAxis(90.0f, Vector3::zero) == Quaternion::identity);
    // Angle positive in the same sense as SignedAngle.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Quaternion::AngleAxis(40.0f, Vector3::up) * Vector3::forward,
                                     Vector3::up),
                40.0f, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Quaternion::AngleAxis(-40.0f, Vector3::up) * Vector3::forward,
                                     Vector3::up),
                -40.0f, 1e-3f);
}

TEST(QuaternionTest, InverseUndoesAndProductOrder) {
    const Quaternion q = Quaternion::Euler(30.0f, 45.0f, 60.0f);
    const Vector3 v{1.0f, -2.0f, 0.5f};
    ExpectNear(Quaternion::Inverse(q) * (q * v), v);
    ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::identity);
    // a * b applies b first.
    const Quaternion yaw = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const Quaternion pitch = Quaternion::Euler(90.0f, 0.0f, 0.0f);
    ExpectNear((yaw * pitch) * Vector3::up, yaw * (pitch * Vector3::up));
    // Pitch takes up to forward and yaw then takes forward to right. In the other order yaw would
    // leave up alone and pitch would end at forward, so this line tells the two orders apart.
    ExpectNear((yaw * pitch) * Vector3::up, Vector3::right);
}

TEST(QuaternionTest, LookRotation) {
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::right) == Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // The length of the direction is irrelevant: equal x and z give a yaw of 45 whether they are 3
    // or 1.
    EXPECT_TRUE(Quaternion::LookRotation({3.0f, 0.0f, 3.0f}) == Quaternion::Euler(0.0f, 45.0f, 0.0f));
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::forward) == Quaternion::identity);
    // A zero direction says nothing about where to look and yields the identity.
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero) == Quaternion::identity);

    const Quaternion skyward = Quaternion::LookRotation(Vector3::up, Vector3::back);
    ExpectNear(skyward * Vector3::forward, Vector3::up);
    ExpectNear(skyward * Vector3::up, Vector3::back);
    ExpectSameRotation(skyward, Quaternion::Euler(-90.0f, 0.0f, 0.0f));

    // A tilted up is honoured as far as it is perpendicular to forward.
    for (const Vector3 up : {Vector3{1.0f, 1.0f, 0.0f}, Vector3{1.0f, 1.0f, 5.0f}}) {
        // The z part of the second up lies along forward and drops out, leaving (1, 1, 0) in both
        // cases, which is up rolled by -45 towards right.
        const Quaternion rolled = Quaternion::LookRotation(Vector3::forward, up);
        ExpectSameRotation(rolled, Quaternion::Euler(0.0f, 0.0f, -45.0f));
    }

    // Forward along up: no roll to choose, but still a valid rotation looking that way.
    for (const Vector3 forward : {Vector3::up, Vector3::down, Vector3{0.0f, 5.0f, 0.0f}}) {
        const Quaternion q = Quaternion::LookRotation(forward);
        // With forward parallel to up their cross product is zero, and normalising that unguarded
        // would give NaN. The assertion stops the test here, before the later checks fail less
        // clearly.
        ASSERT_FALSE(HasNaN(q));
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        ExpectNear(q * Vector3::forward, forward.normalized());
    }

    // The resulting frame is orthonormal with up on the upwards side.
    const Vector3 forward{1.0f, -2.0f, 0.5f};
    const Quaternion q = Quaternion::LookRotation(forward, {0.3f, 1.0f, 0.2f});
    ExpectNear(q * Vector3::forward, forward.normalized());
    // Perpendicularity does not depend on length, so forward can be used here without normalising
    // it.
    EXPECT_NEAR(Vector3::Dot(q * Vector3::up, forward), 0.0f, 1e-5f);
    EXPECT_GT(Vector3::Dot(q * Vector3::up, {0.3f, 1.0f, 0.2f}), 0.0f);
    // Right is perpendicular to the requested up as well as to forward. That leaves two opposite
    // choices, and the positive dot of the resulting up with the request settles which one.
    EXPECT_NEAR(Vector3::Dot(q * Vector3::right, Vector3{0.3f, 1.0f, 0.2f}), 0.0f, 1e-5f);
}

TEST(QuaternionTest, FromToRotation) {
    ExpectNear(Quaternion::FromToRotation(Vector3::right, Vector3::up) * Vector3::right, Vector3::up);
    // The turn from right to up runs about forward, so forward has to stay put; a rotation with an
    // added twist would move it.
    ExpectNear(Quaternion::FromToRotation(Vector3::right, Vector3::up) * Vector3::forward, Vector3::forward);

    // Opposite vectors have a zero cross product and no unique axis. A half turn about any
    // perpendicular axis is valid, so only the landing point of forward is checked.
    const Quaternion flip = Quaternion::FromToRotation(Vector3::forward, Vector3::back);
    ASSERT_FALSE(HasNaN(flip));
    ExpectNear(flip * Vector3::forward, Vector3::back);

    const Vector3 from{1.0f, 2.0f, 3.0f};
    const Vector3 to{-2.0f, 0.5f, 1.0f};
    const Quaternion q = Quaternion::FromToRotation(from, to);
    ExpectNear(q * from.normalized(), to.normalized());
    // The shortest such rotation turns by exactly the angle between the vectors.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(from, to), 1e-2f);
}

TEST(QuaternionTest, AngleAndEquality) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0.0f, 90.0f, 0.0f)), 90.0f, 1e-3f);
    // 270 one way is 90 the other.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(270.0f, Vector3::up)), 90.0f, 1e-3f);
    // Half of the 180 degrees between them is 90, so the dot of the two quaternions is about 0,
    // the far end of what Angle can return.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0.0f, 0.0f, 10.0f), Quaternion::Euler(0.0f, 0.0f, 190.0f)), 180.0f,
                1e-3f);
    const Quaternion q = Quaternion::Euler(30.0f, 45.0f, 60.0f);
    const Quaternion minusQ{-q.x, -q.y, -q.z, -q.w};
    // Angle ignores the sign that the comparison operators take into account, so a pair can be 0
    // degrees apart and still compare unequal.
    EXPECT_EQ(Quaternion::Angle(q, minusQ), 0.0f);
    // The cosine of the half angle, 0.005 degrees, rounds to 1 in float, so so small a turn reads
    // as exactly 0.
    EXPECT_EQ(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0.0f, 0.01f, 0.0f)), 0.0f);

    EXPECT_TRUE(q == q);
    EXPECT_TRUE(q != minusQ);  // signed dot, as documented
    EXPECT_TRUE(Quaternion::identity != Quaternion::Euler(0.0f, 1.0f, 0.0f));
}

TEST(QuaternionTest, SlerpAndLerpTakeTheShortPath) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // The dot of a and minusB is negative. Unless one end is negated first, the blend runs the
    // long way round and its midpoint is a yaw of -135 instead of 45.
    const Quaternion minusB{-b.x, -b.y, -b.z, -b.w};
    const Quaternion half = Quaternion::Euler(0.0f, 45.0f, 0.0f);

    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), half);
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), half);
    ExpectSameRotation(Quaternion::Slerp(a, minusB, 0.5f), half);
    ExpectSameRotation(Quaternion::Lerp(a, minusB, 0.5f), half);

    // Slerp has constant speed; the normalised lerp lags at a quarter (2 atan(...) = 21.598).
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 1e-2f);
    // At a quarter the blend has y = 0.25 * 0.7071 = 0.1768 and w = 0.75 + 0.1768 = 0.9268, and
    // twice the arctangent of their ratio is 21.598 degrees.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.25f)), 21.598f, 1e-2f);

    // Outside 0 to 1 the factor is clamped, so 2 stops at b and -1 at a; the unclamped form
    // carries on to 180 degrees.
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
    ExpectSameRotation(Quaternion::Lerp(a, b, -1.0f), a);
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0.0f, 180.0f, 0.0f));
    // Equal ends leave no arc, where the plain slerp formula would divide by the sine of 0.
    ExpectSameRotation(Quaternion::Slerp(b, b, 0.3f), b);
}

TEST(QuaternionTest, RotateTowardsStepsWithoutOvershoot) {
    const Quaternion target = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const Quaternion step = Quaternion::RotateTowards(Quaternion::identity, target, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, step), 30.0f, 1e-2f);
    ExpectNear(step * Vector3::forward, {0.5f, 0.0f, std::sqrt(3.0f) / 2.0f});

    // Arrives exactly and stays there.
    Quaternion current = Quaternion::identity;
    float previous = 90.0f;
    // Steps of 25 leave 65, 40 and 15 degrees; the fourth is longer than the rest of the way and
    // must land on the target.
    for (int i = 0; i < 4; ++i) {
        current = Quaternion::RotateTowards(current, target, 25.0f);
        const float remaining = Quaternion::Angle(current, target);
        EXPECT_LE(remaining, previous);
        previous = remaining;
    }
    // Exact equality means the last step returns the target's own components, not a blend that
    // merely comes close, so a loop waiting for arrival can end.
    EXPECT_EQ(current.x, target.x);
    EXPECT_EQ(current.y, target.y);
    EXPECT_EQ(current.z, target.z);
    EXPECT_EQ(current.w, target.w);

    const Quaternion far = Quaternion::RotateTowards(Quaternion::identity, target, 200.0f);
    EXPECT_EQ(far.y, target.y);
    EXPECT_EQ(far.w, target.w);
}

TEST(QuaternionTest, Normalize) {
    const Quaternion n = Quaternion::Normalize({1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(n.x, 0.5f);
    EXPECT_FLOAT_EQ(n.w, 0.5f);
    EXPECT_FLOAT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 2.0f).normalized().w, 1.0f);
    // A zero quaternion has no direction to keep, and dividing by its length would give NaN; the
    // identity is returned instead.
    EXPECT_TRUE(Quaternion::Normalize({0.0f, 0.0f, 0.0f, 0.0f}) == Quaternion::identity);
    Quaternion q{0.0f, 3.0f, 0.0f, 4.0f};
    // The member form changes the object in place: the length is 5, so 3 and 4 become 0.6 and 0.8.
    q.Normalize();
    EXPECT_FLOAT_EQ(q.y, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
}

}  // namespace
