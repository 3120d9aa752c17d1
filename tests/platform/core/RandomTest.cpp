/*
 * Checks the global random generator at two levels: the exact sequence it yields for a seed, and
 * the ranges and distributions built on that sequence. The tests steer it by seeding or by writing
 * its state directly, then draw, so the order of draws inside a test matters. Fixed seeds make
 * even the statistical checks repeatable. The fixture saves and restores the shared state around
 * each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "platform/core/Random.h"

namespace {

// The generator is global: every test seeds it and puts the previous state back.
class RandomTest : public testing::Test {
protected:
    void SetUp() override { saved_ = Random::GetState(); }
    // TearDown also runs after a failed ASSERT has left the test body early, so the state is put
    // back in that case too.
    void TearDown() override { Random::SetState(saved_); }

private:
    Random::State saved_;
};

TEST_F(RandomTest, SeedExpansionAndFirstDrawsArePinned) {
    // Reference values from an independent implementation of the same generator; they
    // must be identical on every compiler and standard library.
    Random::InitState(0);
    // The extra parentheses are needed: the commas inside the braces would otherwise split the
    // macro's argument.
    EXPECT_TRUE((Random::GetState() == Random::State{0u, 1u, 0x6c078967u, 0x714acb41u}));
    Random::InitState(12345);
    // The first state word is the seed itself, 12345 being 0x3039; the other three are derived
    // from it.
    EXPECT_TRUE((Random::GetState() == Random::State{0x3039u, 0x7770877eu, 0xa0616c1du, 0x72253f3eu}));

    const float expectedValues[] = {0.29128209f, 0.23030928f, 0.43699222f, 0.38262503f};
    for (const float expected : expectedValues) EXPECT_FLOAT_EQ(Random::value(), expected);

    // Seeding again restarts the sequence, so the integers are pinned from the first draw and not
    // from wherever the floats stopped.
    Random::InitState(12345);
    const int expectedInts[] = {9, 2, 2, 3, 4, 5, 5, 1};
    for (const int expected : expectedInts) EXPECT_EQ(Random::Range(0, 10), expected);

    Random::InitState(7);
    for (const int expected : {0, 0, 1, 2, -1, 0}) EXPECT_EQ(Random::Range(-3, 4), expected);
}

TEST_F(RandomTest, SameSeedSameSequenceAndStateRestores) {
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 64; ++i) values.push_back(Random::Range(-5.0f, 5.0f));
        return values;
    };
    Random::InitState(99);
    const std::vector<float> first = draw();
    Random::InitState(99);
    EXPECT_EQ(draw(), first);
    Random::InitState(100);
    // Neighbouring seeds must not lead to the same sequence.
    EXPECT_NE(draw(), first);

    Random::InitState(99);
    for (int i = 0; i < 10; ++i) Random::value();
    const Random::State mid = Random::GetState();
    const std::vector<float> tail = draw();
    Random::SetState(mid);
    EXPECT_EQ(draw(), tail);
    // Ten calls of value() moved the generator as far as ten float ranges would, so each takes one
    // step. Draws 10 to 63 of the first run therefore equal the first 54 of the tail.
    EXPECT_EQ(std::vector<float>(first.begin() + 10, first.begin() + 64), std::vector<float>(tail.begin(), tail.begin() + 54));
}

TEST_F(RandomTest, AllZeroStateIsTreatedAsSeedZero) {
    // Shifts and xors of zeros give zeros, so a generator of this kind would stay stuck at 0
    // forever; the state that seed 0 produces takes its place.
    Random::SetState(Random::State{});
    EXPECT_TRUE((Random::GetState() == Random::State{0u, 1u, 0x6c078967u, 0x714acb41u}));
    EXPECT_NE(Random::Range(0, 1000000) + Random::Range(0, 1000000), 0);
}

TEST_F(RandomTest, IntRangeExcludesMaxAndCoversEveryValue) {
    Random::InitState(2024);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // Both ends are covered: -3 must turn up and 4 must not. With 2000 draws over 7 values each is
    // expected about 286 times.
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));
}

TEST_F(RandomTest, IntRangeEqualAndReversedBounds) {
    Random::InitState(5);
    for (const int bound : {-7, 0, 3}) EXPECT_EQ(Random::Range(bound, bound), bound);

    // Reversed: max < result <= min.
    Random::InitState(0);
    // The first argument stays inclusive and the second exclusive whichever is larger, so 5 can
    // occur here and 2 cannot.
    for (const int expected : {3, 4, 3, 3, 3, 5}) EXPECT_EQ(Random::Range(5, 2), expected);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(Random::Range(5, 2));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

TEST_F(RandomTest, FloatRangeIncludesBothEnds) {
    // xorshift128 from s0 = 0 gives s3 ^ (s3 >> 19), so these states force the next 23 low
    // bits to all zeros and all ones: value() is then exactly 0 and exactly 1.
    const Random::State forcedZero{0u, 1u, 2u, 0u};
    // 0x7FFFF0 shifted right by 19 is 0xF, and the xor of the two is 0x7FFFFF, which is 23 ones.
    const Random::State forcedOne{0u, 1u, 2u, 0x7FFFF0u};
    Random::SetState(forcedZero);
    EXPECT_EQ(Random::value(), 0.0f);
    Random::SetState(forcedOne);
    EXPECT_EQ(Random::value(), 1.0f);

    struct Bounds {
        float min, max;
    };
    for (const Bounds b : {Bounds{0.1f, 0.3f}, Bounds{-7.3f, 2.9f}, Bounds{5.0f, -5.0f}}) {
        Random::SetState(forcedZero);
        EXPECT_EQ(Random::Range(b.min, b.max), b.min);
        // Each draw advances the generator, so the forced state has to be written again before the
        // next one.
        Random::SetState(forcedOne);
        // The comparison is exact on purpose: min + 1 * (max - min) can miss max by a rounding
        // step in float.
        EXPECT_EQ(Random::Range(b.min, b.max), b.max);
    }
}

TEST_F(RandomTest, FloatRangeFollowsValueAndStaysInside) {
    Random::InitState(31337);
    for (int i = 0; i < 5000; ++i) {
        const Random::State before = Random::GetState();
        const float t = Random::value();
        // Putting the state back makes Range consume the very draw that produced t. A t of 0.5,
        // for example, must give about -7.3 + 5.1 = -2.2.
        Random::SetState(before);
        const float v = Random::Range(-7.3f, 2.9f);
        ASSERT_NEAR(v, -7.3f + t * (2.9f - -7.3f), 1e-5f);
        ASSERT_GE(v, -7.3f);
        ASSERT_LE(v, 2.9f);
        const float reversed = Random::Range(0.3f, 0.1f);
        ASSERT_GE(reversed, 0.1f);
        ASSERT_LE(reversed, 0.3f);
        const float unit = Random::value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
}

TEST_F(RandomTest, GeometricSamplesAreUniform) {
    // Fixed seed, so these proportions are deterministic; the tolerances still sit far
    // from what a wrong radius mapping would give (e.g. 1/2 instead of 1/8).
    Random::InitState(8);
    constexpr int kDraws = 20000;
    int sphereInner = 0;
    int circleInner = 0;
    Vector3 surfaceSum;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 inside = Random::insideUnitSphere();
        ASSERT_LE(inside.magnitude(), 1.0f + 1e-6f);
        if (inside.magnitude() < 0.5f) ++sphereInner;

        const Vector2 disc = Random::insideUnitCircle();
        ASSERT_LE(disc.magnitude(), 1.0f + 1e-6f);
        if (disc.magnitude() < 0.5f) ++circleInner;

        const Vector3 surface = Random::onUnitSphere();
        ASSERT_NEAR(surface.magnitude(), 1.0f, 1e-5f);
        // Uniform directions cancel out, so the mean of 20000 of them has a length of about 1 /
        // sqrt(20000) = 0.007, well under the limit of 0.03 below.
        surfaceSum += surface;

        const Quaternion q = Random::rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // The cast comes before the division, which would otherwise be done in integers and give 0.
    EXPECT_NEAR(static_cast<float>(sphereInner) / kDraws, 0.125f, 0.01f);  // (1/2)^3 of the volume
    EXPECT_NEAR(static_cast<float>(circleInner) / kDraws, 0.25f, 0.015f);  // (1/2)^2 of the area
    EXPECT_LT((surfaceSum / static_cast<float>(kDraws)).magnitude(), 0.03f);
}

TEST_F(RandomTest, RotationsCoverAllDirections) {
    // A uniform rotation sends forward anywhere: the mean direction is near zero and each
    // octant gets about an eighth.
    Random::InitState(77);
    constexpr int kDraws = 16000;
    int octants[8] = {};
    Vector3 sum;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 f = Random::rotation() * Vector3::forward;
        sum += f;
        // The signs of x, y and z form bits 0, 1 and 2 of the index, so a direction with positive
        // x and z and negative y counts in octant 5.
        ++octants[(f.x > 0 ? 1 : 0) + (f.y > 0 ? 2 : 0) + (f.z > 0 ? 4 : 0)];
    }
    EXPECT_LT((sum / static_cast<float>(kDraws)).magnitude(), 0.03f);
    // Each octant expects 2000 hits and may be off by 200; the standard deviation is about 42.
    for (const int count : octants) EXPECT_NEAR(count, kDraws / 8, kDraws / 8 * 0.1);
}

}  // namespace
