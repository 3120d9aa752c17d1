/*
 * Checks the scalar, vector and colour maths against values worked out by hand. Most tests are
 * tables or short lists of one-line cases, chosen at the edges: halves, zero lengths, equal ends,
 * wrapped angles, overflow and NaN. Vectors and colours are mostly compared by component through
 * the ExpectNear overloads, while exact equality is kept for results that must be hit precisely.
 * The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Mathf.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace {

// Compares each component by itself, because the vectors' own == already forgives small
// differences and would not say which component is off.
void ExpectNear(const Vector2& actual, const Vector2& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Tighter than for vectors, and far below 1/255, the step between two hex colour values.
void ExpectNear(const Color& actual, const Color& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST(MathfTest, ConstantsMatchTheirDefinitions) {
    // This is the smallest positive float, not the gap between 1 and the next float that
    // std::numeric_limits calls epsilon.
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_TRUE(std::isinf(Mathf::Infinity));
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::Rad2Deg * Mathf::PI, 180.0f);
}

TEST(MathfTest, Approximately) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The rows sit on both sides of the tolerance. At 1e6 it is 1.0, so a gap of 0.5 passes and
    // one of 2.0 fails. Near zero only the floor of 8 * Epsilon is left, which is why even 1e-7
    // differs from 0.
    const Case cases[] = {
        {1.0f, 1.0f + 1e-7f, true},       // one ulp apart
        {1.0f, 1.00001f, false},          // relative error 1e-5
        {1e6f, 1e6f + 0.5f, true},        // tolerance scales with magnitude (1.0 here)
        {1e6f, 1e6f + 2.0f, false},
        {-3.0f, -3.0f, true},
        {-3.0f, 3.0f, false},
        {0.0f, 1e-44f, true},             // 7 denormal steps, below 8 * Epsilon
        {0.0f, 1e-43f, false},
        {0.0f, 1e-7f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a;
    }
}

TEST(MathfTest, RoundGoesHalfToEven) {
    struct Case {
        float input, expected;
    };
    // Halves go to the even neighbour, so 1.5 and 2.5 both give 2. 0.49999997 is the float just
    // below 0.5: adding 0.5 and flooring would wrongly give 1, as the sum itself rounds to 1.
    // 16777216 is 2^24, beyond which floats no longer hold every integer.
    const Case cases[] = {
        {0.5f, 0.0f},  {1.5f, 2.0f},   {2.5f, 2.0f},   {3.5f, 4.0f},   {-0.5f, 0.0f}, {-1.5f, -2.0f},
        {-2.5f, -2.0f}, {2.4f, 2.0f},  {2.6f, 3.0f},   {-2.6f, -3.0f}, {-2.4f, -2.0f}, {0.49999997f, 0.0f},
        {7.0f, 7.0f},  {16777216.0f, 16777216.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.input), c.expected) << c.input;
        EXPECT_EQ(Mathf::RoundToInt(c.input), static_cast<int>(c.expected)) << c.input;
    }
}

TEST(MathfTest, FloorCeilToIntAndSign) {
    // A plain cast to int would cut -1.5 to -1, so this tells flooring from truncation.
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(2.9f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.1f), 3);
    // Zero counts as positive here; there is no third result.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.001f), -1.0f);
    EXPECT_EQ(Mathf::Sign(5.0f), 1.0f);
}

TEST(MathfTest, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp(2.5f, 0.0f, 3.0f), 2.5f);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 6.0f, 0.25f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 6.0f, 1.5f), 6.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 6.0f, -1.0f), 2.0f);
    // 2 + 4 * 1.5 = 8, past the end, where the clamped form above stops at 6.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 6.0f, 1.5f), 8.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 6.0f, 3.0f), 0.25f);
    // Reversed ends work too: (3 - 6) / (2 - 6) = 0.75.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(6.0f, 2.0f, 3.0f), 0.75f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 6.0f, 10.0f), 1.0f);
    // Equal ends leave no range to divide by, and the answer is 0.
    EXPECT_EQ(Mathf::InverseLerp(4.0f, 4.0f, 10.0f), 0.0f);
}

TEST(MathfTest, RepeatPingPongAndAngles) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat takes -1 up by one length to 2, and turns t = length into 0. PingPong has a period of
    // twice the length: 7.5 falls to 1.5 within 6, and 4 is one past the turn at 3 and so gives 2.
    const Case wraps[] = {
        {7.5f, 3.0f, 1.5f, 1.5f}, {-1.0f, 3.0f, 2.0f, 1.0f}, {3.0f, 3.0f, 0.0f, 3.0f},
        {4.0f, 3.0f, 1.0f, 2.0f}, {7.0f, 3.0f, 1.0f, 1.0f},  {0.0f, 3.0f, 0.0f, 0.0f},
    };
    for (const Case& c : wraps) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t;
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t;
    }

    struct AngleCase {
        float current, target, delta;
    };
    // The difference is brought into the range above -180 up to and including 180. From 10 to 350
    // is 340, which becomes -20, and a half turn comes out as +180 whichever way it was written.
    const AngleCase angles[] = {
        {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f}, {0.0f, 180.0f, 180.0f}, {0.0f, -180.0f, 180.0f},
        {1080.0f, 90.0f, 90.0f}, {0.0f, 540.0f, 180.0f}, {-45.0f, 45.0f, 90.0f}, {30.0f, 30.0f, 0.0f},
    };
    for (const AngleCase& c : angles)
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;

    // The result runs on from the current angle by the short way and is not wrapped: 350 + 20 *
    // 0.5 = 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 2.0f), -10.0f);  // t clamped
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // The step of 30 covers the 20 degrees that are left, so the target comes back as it was
    // given, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f);
}

TEST(MathfTest, SaturatingAddStopsAtTheEndsOfTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // The last two rows need no clamping: the opposite extremes sum to -1, and kMax - 1 plus 1
    // lands exactly on the end.
    const struct { int a, b, sum; } cases[] = {
        {2, 3, 5}, {kMax, 1, kMax}, {kMax, kMax, kMax}, {kMin, -1, kMin}, {kMin, kMax, -1}, {kMax - 1, 1, kMax},
    };
    for (const auto& c : cases) EXPECT_EQ(Mathf::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(MathfTest, WrapIndexNamesAnIndexForEveryValue) {
    // Negative values count back from the end, so -1 of 5 is index 4 and -6 is 4 again. The
    // smallest long long leaves a remainder of -3, hence 2, and its negation would overflow. A
    // count of zero or less gives index 0.
    const struct { long long value; int count, index; } cases[] = {
        {0, 5, 0}, {4, 5, 4}, {5, 5, 0}, {11, 5, 1}, {-1, 5, 4}, {-5, 5, 0}, {-6, 5, 4},
        {std::numeric_limits<long long>::min(), 5, 2}, {3, 0, 0}, {3, -2, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Mathf::WrapIndex(c.value, c.count), c.index) << c.value << " of " << c.count;
}

TEST(MathfTest, MoveTowardsStepsAndNeverOvershoots) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // A full step would reach 12, so the result stops at the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(-9.0f, -10.0f, 3.0f), -10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(4.0f, 4.0f, 3.0f), 4.0f);
}

TEST(MathfTest, SmoothStepEasesBetweenEnds) {
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2.0f, 6.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2.0f, 6.0f, 0.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2.0f, 6.0f, 0.25f), 2.0f + 4.0f * 0.15625f);  // 3t^2 - 2t^3
    // A position past 1 is clamped before easing.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2.0f, 6.0f, 3.0f), 6.0f);
}

TEST(MathfTest, SmoothDampFollowsTheDampedSpring) {
    // One step from rest; the exact critically damped spring gives 0.17523 here and the
    // polynomial decay 0.172634.
    float velocity = 0.0f;
    // The velocity is passed by reference and carries the motion from one call to the next, so a
    // caller has to keep it between frames.
    EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, Mathf::Infinity, 0.1f), 0.1726341f, 1e-5f);
    EXPECT_NEAR(velocity, 3.2757886f, 1e-4f);

    // The speed cap limits how far away the target is allowed to pull.
    velocity = 0.0f;
    // A cap of 2 over a smoothing time of 1 lets the target pull from at most 2 away instead of
    // 10, so the step is a fifth of the one above.
    EXPECT_NEAR(Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 2.0f, 0.1f), 0.0345268f, 1e-5f);

    // A paused frame changes nothing.
    velocity = 1.0f;
    EXPECT_EQ(Mathf::SmoothDamp(3.0f, 10.0f, velocity, 1.0f, Mathf::Infinity, 0.0f), 3.0f);
    EXPECT_EQ(velocity, 1.0f);

    // Run to rest from both sides: monotone, never past the target, settles on it.
    for (const float start : {0.0f, 20.0f}) {
        float current = start;
        // Each side starts from rest; a velocity left from the first run would carry into the
        // second.
        velocity = 0.0f;
        // 600 frames of 1/60 s make 10 seconds, long against a smoothing time of 0.3, so the value
        // has time to settle.
        for (int frame = 0; frame < 600; ++frame) {
            const float next = Mathf::SmoothDamp(current, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
            if (start < 10.0f) {
                EXPECT_GE(next, current);
                EXPECT_LE(next, 10.0f);
            } else {
                EXPECT_LE(next, current);
                EXPECT_GE(next, 10.0f);
            }
            current = next;
        }
        EXPECT_NEAR(current, 10.0f, 1e-4f);
    }

    // Arriving fast, the raw update would land at 13.996; it stops on the target instead.
    velocity = 50.0f;
    EXPECT_EQ(Mathf::SmoothDamp(9.9f, 10.0f, velocity, 1.0f, Mathf::Infinity, 0.1f), 10.0f);
    // Stopping on the target also clears the velocity, so the next call does not start with the
    // old speed.
    EXPECT_EQ(velocity, 0.0f);
}

TEST(Vector2Test, OperatorsAndEquality) {
    constexpr Vector2 a{1.0f, 2.0f};
    constexpr Vector2 b{3.0f, -4.0f};
    // Evaluated by the compiler, so this also requires that the addition stays usable in constant
    // expressions.
    static_assert((a + b).x == 4.0f && (a + b).y == -2.0f);
    ExpectNear(a - b, {-2.0f, 6.0f});
    ExpectNear(-a, {-1.0f, -2.0f});
    ExpectNear(a * 2.0f, {2.0f, 4.0f});
    ExpectNear(2.0f * a, {2.0f, 4.0f});
    ExpectNear(b / 2.0f, {1.5f, -2.0f});
    ExpectNear(a * b, {3.0f, -8.0f});
    Vector2 c = a;
    c += b;
    c -= Vector2{1.0f, 1.0f};
    c *= 2.0f;
    c /= 4.0f;
    // The steps are (4, -2), then (3, -3), then (6, -6), then (1.5, -1.5).
    ExpectNear(c, {1.5f, -1.5f});
    c[0] = 9.0f;
    EXPECT_EQ(c[0], 9.0f);
    EXPECT_EQ(c[1], -1.5f);

    // Equality goes by squared distance, and these two rows bracket its limit between 2.5e-11 and
    // 4e-10.
    EXPECT_TRUE(Vector2(1.0f, 1.0f) == Vector2(1.0f + 5e-6f, 1.0f));   // 2.5e-11 squared
    EXPECT_FALSE(Vector2(1.0f, 1.0f) == Vector2(1.0f + 2e-5f, 1.0f));  // 4e-10 squared
    EXPECT_TRUE(Vector2(1.0f, 1.0f) != Vector2(1.0f, 1.1f));
}

TEST(Vector2Test, LengthAndNormalize) {
    EXPECT_FLOAT_EQ(Vector2(3.0f, 4.0f).magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(Vector2(3.0f, 4.0f).sqrMagnitude(), 25.0f);
    ExpectNear(Vector2(3.0f, 4.0f).normalized(), {0.6f, 0.8f});
    // A zero vector has no direction, and the result is zero and not NaN.
    EXPECT_EQ(Vector2::zero.normalized().x, 0.0f);
    EXPECT_EQ(Vector2(1e-6f, 0.0f).normalized().x, 0.0f);  // below the 1e-5 cut-off
    Vector2 v{0.0f, -7.0f};
    // Normalize changes the vector in place, whereas normalized() above returns the result.
    v.Normalize();
    ExpectNear(v, Vector2::down);
    EXPECT_FLOAT_EQ(Vector2::Distance({1.0f, 1.0f}, {4.0f, 5.0f}), 5.0f);
}

TEST(Vector2Test, AnglesAndPerpendicular) {
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::right, Vector2::up), 90.0f);
    // The length of 2 has no influence; only the directions count.
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::right, {-2.0f, 0.0f}), 180.0f);
    EXPECT_NEAR(Vector2::Angle({1.0f, 1.0f}, Vector2::right), 45.0f, 1e-4f);
    // With no direction to measure from, the angle is given as 0.
    EXPECT_EQ(Vector2::Angle(Vector2::zero, Vector2::up), 0.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
    // Positive is counter-clockwise, from right to up, so the way back is negative.
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f);
    ExpectNear(Vector2::Perpendicular(Vector2::right), Vector2::up);
    // A quarter turn counter-clockwise maps (x, y) to (-y, x).
    ExpectNear(Vector2::Perpendicular({2.0f, 3.0f}), {-3.0f, 2.0f});
}

TEST(Vector2Test, MoveLerpClampAndComponentwise) {
    // The target is 5 away, so a step of 2.5 goes half-way. The step of 6 on the next line would
    // overshoot and lands on the target.
    ExpectNear(Vector2::MoveTowards({0.0f, 0.0f}, {3.0f, 4.0f}, 2.5f), {1.5f, 2.0f});
    ExpectNear(Vector2::MoveTowards({0.0f, 0.0f}, {3.0f, 4.0f}, 6.0f), {3.0f, 4.0f});
    ExpectNear(Vector2::Lerp({0.0f, 0.0f}, {4.0f, 8.0f}, 0.25f), {1.0f, 2.0f});
    ExpectNear(Vector2::Lerp({0.0f, 0.0f}, {4.0f, 8.0f}, 2.0f), {4.0f, 8.0f});
    ExpectNear(Vector2::LerpUnclamped({0.0f, 0.0f}, {4.0f, 8.0f}, -0.5f), {-2.0f, -4.0f});
    ExpectNear(Vector2::ClampMagnitude({3.0f, 4.0f}, 2.5f), {1.5f, 2.0f});
    // A vector already shorter than the limit is left as it is, not stretched to it.
    ExpectNear(Vector2::ClampMagnitude({0.3f, 0.4f}, 2.5f), {0.3f, 0.4f});
    EXPECT_FLOAT_EQ(Vector2::Dot({1.0f, 2.0f}, {3.0f, -4.0f}), -5.0f);
    ExpectNear(Vector2::Scale({1.0f, 2.0f}, {3.0f, -4.0f}), {3.0f, -8.0f});
    ExpectNear(Vector2::Min({1.0f, 5.0f}, {3.0f, -4.0f}), {1.0f, -4.0f});
    ExpectNear(Vector2::Max({1.0f, 5.0f}, {3.0f, -4.0f}), {3.0f, 5.0f});
}

TEST(Vector3Test, CrossIsLeftHandedBasis) {
    // right x up = forward, and cyclic: the same component formula in a Y-up, Z-forward frame.
    struct Case {
        Vector3 a, b, expected;
    };
    // The fourth row swaps the operands of the first, which flips the sign. In the last, x is 2 *
    // 6 - 3 * 5 = -3.
    const Case cases[] = {
        {Vector3::right, Vector3::up, Vector3::forward},
        {Vector3::up, Vector3::forward, Vector3::right},
        {Vector3::forward, Vector3::right, Vector3::up},
        {Vector3::up, Vector3::right, Vector3::back},
        {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {-3.0f, 6.0f, -3.0f}},
    };
    for (const Case& c : cases) ExpectNear(Vector3::Cross(c.a, c.b), c.expected);
    static_assert(Vector3::Cross(Vector3::right, Vector3::up).z == 1.0f);
}

TEST(Vector3Test, NormalizeKeepsZeroAtZero) {
    ExpectNear(Vector3::Normalize(Vector3::zero), Vector3::zero);
    // A length of 1e-6 counts as zero, so rounding noise does not become a unit direction.
    ExpectNear(Vector3::Normalize({1e-6f, 0.0f, 0.0f}), Vector3::zero);
    ExpectNear(Vector3::Normalize({0.0f, 3.0f, 4.0f}), {0.0f, 0.6f, 0.8f});
    ExpectNear(Vector3(2.0f, 0.0f, 0.0f).normalized(), Vector3::right);
    EXPECT_FALSE(std::isnan(Vector3::zero.normalized().x));
    Vector3 v{0.0f, 0.0f, -5.0f};
    v.Normalize();
    ExpectNear(v, Vector3::back);
    EXPECT_FLOAT_EQ(Vector3(1.0f, 2.0f, 2.0f).magnitude(), 3.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance({1.0f, 1.0f, 1.0f}, {2.0f, 3.0f, 3.0f}), 3.0f);
}

TEST(Vector3Test, ProjectAndReflect) {
    ExpectNear(Vector3::ProjectOnPlane({1.0f, 2.0f, 3.0f}, Vector3::up), {1.0f, 0.0f, 3.0f});
    // The normal need not have unit length: five times up removes the same y part as up does.
    ExpectNear(Vector3::ProjectOnPlane({1.0f, 2.0f, 3.0f}, {0.0f, 5.0f, 0.0f}), {1.0f, 0.0f, 3.0f});
    // Plane normal (1,1,0): removes 1.5 * (1,1,0) from (1,2,3).
    ExpectNear(Vector3::ProjectOnPlane({1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 0.0f}), {-0.5f, 0.5f, 3.0f});
    ExpectNear(Vector3::Project({1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 0.0f}), {1.5f, 1.5f, 0.0f});
    // Projecting onto a zero vector gives zero instead of a division by its zero length.
    ExpectNear(Vector3::Project({1.0f, 2.0f, 3.0f}, Vector3::zero), Vector3::zero);
    // Only the part along the normal changes sign, so y goes from -1 to 1.
    ExpectNear(Vector3::Reflect({1.0f, -1.0f, 0.5f}, Vector3::up), {1.0f, 1.0f, 0.5f});
}

TEST(Vector3Test, MoveTowardsNeverOvershoots) {
    struct Case {
        Vector3 current, target;
        float maxDelta;
        Vector3 expected;
    };
    // The target in the first three rows is 5 away: a step of 1 goes a fifth of the way, and steps
    // of 5 and 100 both land on it. The fourth row starts on its target, where there is no
    // direction to divide out.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 4.0f}, 1.0f, {0.0f, 0.6f, 0.8f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 4.0f}, 5.0f, {0.0f, 3.0f, 4.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 4.0f}, 100.0f, {0.0f, 3.0f, 4.0f}},
        {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 2.0f, {1.0f, 1.0f, 1.0f}},
        {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 0.5f, {0.5f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) ExpectNear(Vector3::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
}

TEST(Vector3Test, LerpClampsAndUnclampedExtrapolates) {
    const Vector3 a{0.0f, 2.0f, -2.0f};
    const Vector3 b{4.0f, 2.0f, 2.0f};
    ExpectNear(Vector3::Lerp(a, b, 0.25f), {1.0f, 2.0f, -1.0f});
    ExpectNear(Vector3::Lerp(a, b, -1.0f), a);
    ExpectNear(Vector3::Lerp(a, b, 3.0f), b);
    // The difference is (4, 0, 4), and one and a half times that from a is (6, 2, 4).
    ExpectNear(Vector3::LerpUnclamped(a, b, 1.5f), {6.0f, 2.0f, 4.0f});
}

TEST(Vector3Test, AnglesClampAndSlerp) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f);
    EXPECT_NEAR(Vector3::Angle({1.0f, 1.0f, 0.0f}, {0.0f, 5.0f, 0.0f}), 45.0f, 1e-4f);
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
    // The sign comes from the axis: forward turns to right about up, so the same turn seen about
    // down is negative.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::down), -90.0f);

    ExpectNear(Vector3::ClampMagnitude({0.0f, 3.0f, 4.0f}, 2.5f), {0.0f, 1.5f, 2.0f});
    ExpectNear(Vector3::ClampMagnitude({0.0f, 0.3f, 0.4f}, 2.5f), {0.0f, 0.3f, 0.4f});

    // Half-way between right and 2 * forward: the diagonal direction, length 1.5.
    const float h = 1.5f * std::sqrt(0.5f);
    ExpectNear(Vector3::Slerp(Vector3::right, {0.0f, 0.0f, 2.0f}, 0.5f), {h, 0.0f, h});
    // A position of 4 is clamped to 1 and gives the end itself, length included.
    ExpectNear(Vector3::Slerp(Vector3::right, {0.0f, 0.0f, 2.0f}, 4.0f), {0.0f, 0.0f, 2.0f});
    // Opposite directions still turn through a right angle at the midpoint, with no NaN.
    const Vector3 mid = Vector3::Slerp(Vector3::right, Vector3::left, 0.5f);
    // Only length and right angle are checked, since many midpoints are equally valid between
    // opposite directions.
    EXPECT_NEAR(mid.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(mid, Vector3::right), 0.0f, 1e-5f);
}

TEST(Vector3Test, OperatorsAndVector2Conversion) {
    const Vector3 a{1.0f, 2.0f, 3.0f};
    ExpectNear(a + Vector3::one, {2.0f, 3.0f, 4.0f});
    ExpectNear(a - Vector3::one, {0.0f, 1.0f, 2.0f});
    ExpectNear(-a, {-1.0f, -2.0f, -3.0f});
    ExpectNear(0.5f * a, {0.5f, 1.0f, 1.5f});
    ExpectNear(a / 2.0f, {0.5f, 1.0f, 1.5f});
    ExpectNear(a * Vector3{2.0f, 0.0f, -1.0f}, {2.0f, 0.0f, -3.0f});
    ExpectNear(Vector3::Scale(a, {2.0f, 0.0f, -1.0f}), {2.0f, 0.0f, -3.0f});
    ExpectNear(Vector3::Min(a, {2.0f, 0.0f, -1.0f}), {1.0f, 0.0f, -1.0f});
    ExpectNear(Vector3::Max(a, {2.0f, 0.0f, -1.0f}), {2.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(Vector3::Dot(a, {2.0f, 0.0f, -1.0f}), -1.0f);
    EXPECT_EQ(a[2], 3.0f);

    // A flat vector converts without a cast and gets z = 0.
    const Vector3 fromFlat = Vector2{4.0f, 5.0f};
    ExpectNear(fromFlat, {4.0f, 5.0f, 0.0f});
    ExpectNear(static_cast<Vector2>(a), {1.0f, 2.0f});
    // The two lines bracket the limit of equality: 5e-6 in one component passes and 1e-4 does not.
    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) == Vector3(1.0f, 2.0f, 3.0f + 5e-6f));
    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) != Vector3(1.0f, 2.0f, 3.0001f));
}

TEST(ColorTest, TryParseHexAcceptsSixOrEightDigits) {
    struct Case {
        const char* text;
        Color expected;
    };
    // The '#' may be left out and the digits may be of either case. Six digits mean alpha 1, while
    // a fourth pair such as 80 sets it to 128/255.
    const Case good[] = {
        {"#FF8000", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"ff8000", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"#00ff0080", {0.0f, 1.0f, 0.0f, 128.0f / 255.0f}},
        {"12345678", {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0x78 / 255.0f}},
        {"#aBcDeF", {0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1.0f}},
    };
    for (const Case& c : good) {
        Color out;
        ASSERT_TRUE(Color::TryParseHex(c.text, out)) << c.text;
        ExpectNear(out, c.expected);
    }

    // Some of these have an acceptable length and fail on a character alone: "FF 000" is six long
    // and "0xFF0000" is eight.
    const char* bad[] = {"", "#", "#FFF", "#FF80000", "#GG0000", "FF 000", "##FF0000", "#FF0000FF00", "0xFF0000"};
    for (const char* text : bad) {
        // Four distinct values, so that a write to any single channel by a failed parse would be
        // noticed.
        Color out{0.25f, 0.5f, 0.75f, 0.125f};
        EXPECT_FALSE(Color::TryParseHex(text, out)) << text;
        ExpectNear(out, {0.25f, 0.5f, 0.75f, 0.125f});  // untouched
    }
}

TEST(ColorTest, ToHexClampsRoundsAndRoundTrips) {
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f).ToHex(), "#FF8000FF");          // 127.5 rounds up
    EXPECT_EQ(Color(2.0f, -1.0f, 0.25f, 0.0f).ToHex(), "#FF004000");  // 63.75 -> 64
    EXPECT_EQ(Color::yellow.ToHex(), "#FFEB04FF");
    // NaN has no place in the range and is written as 00.
    EXPECT_EQ(Color(NAN, 0.0f, 0.0f).ToHex(), "#000000FF");
    // These are in the form ToHex writes, upper case with '#' and eight digits. Lower-case input
    // would parse but not compare equal.
    for (const char* text : {"#12345678", "#00FF0080", "#FFFFFFFF"}) {
        Color parsed;
        ASSERT_TRUE(Color::TryParseHex(text, parsed));
        EXPECT_EQ(parsed.ToHex(), text);
    }
}

TEST(ColorTest, ArithmeticAndLerp) {
    const Color a{0.2f, 0.4f, 0.6f, 0.8f};
    const Color b{0.5f, 0.5f, 0.5f, 0.5f};
    // Arithmetic does not clamp, so channels above 1, and below 0 in the next line, are kept.
    ExpectNear(a + b, {0.7f, 0.9f, 1.1f, 1.3f});
    ExpectNear(a - b, {-0.3f, -0.1f, 0.1f, 0.3f});
    ExpectNear(a * b, {0.1f, 0.2f, 0.3f, 0.4f});
    ExpectNear(a * 2.0f, {0.4f, 0.8f, 1.2f, 1.6f});
    ExpectNear(2.0f * a, {0.4f, 0.8f, 1.2f, 1.6f});
    ExpectNear(a / 2.0f, {0.1f, 0.2f, 0.3f, 0.4f});
    ExpectNear(Color::Lerp(Color::black, Color::white, 0.25f), {0.25f, 0.25f, 0.25f, 1.0f});
    ExpectNear(Color::Lerp(Color::black, Color::white, 4.0f), Color::white);
    // Going twice the way from clear to red takes alpha to 2 along with red.
    ExpectNear(Color::LerpUnclamped(Color::clear, Color::red, 2.0f), {2.0f, 0.0f, 0.0f, 2.0f});
    EXPECT_TRUE(Color::gray == Color::grey);
    EXPECT_TRUE(Color::gray != Color::white);
    // A colour made without arguments is opaque, unlike clear.
    EXPECT_EQ(Color().a, 1.0f);
    EXPECT_EQ(Color::clear.a, 0.0f);
}

}  // namespace
