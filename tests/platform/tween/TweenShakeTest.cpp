/*
 * Tests rotation shakes in two ways: by the rotation that an object shows frame after frame, and
 * by the swing offsets read straight from the Tweener. A shake hops from one random offset to the
 * next and ends with a hop back to its starting rotation. The swings come from the game's Random,
 * so tests that compare runs or exact paths seed it before making the shake. The offsets are Euler
 * angles in degrees, applied on top of the start.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Random.h"
#include "platform/tween/Tweener.h"
#include "tests/platform/tween/TweenFixture.h"

namespace {

class TweenShakeTest : public TweenFixture {
protected:
    // Shakes a fresh object after seeding the game's Random; the local rotation per frame.
    std::vector<Quaternion> ShakePath(uint32_t seed, const Quaternion& start, int frames) {
        // Seeded on each call, directly before the shake is made, so equal seeds give equal paths
        // no matter what drew from Random earlier.
        Random::InitState(seed);
        Transform* t = Make();
        t->SetLocalRotation(start);
        Tweens::ShakeRotation(t, 1.0f, 30.0f);
        std::vector<Quaternion> path;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            path.push_back(t->localRotation());
        }
        return path;
    }

    static std::shared_ptr<Tweener> Shake(float duration, const Vector3& strength, int vibrato, float randomness,
                                          bool fadeOut, Transform* t) {
        // The swing offsets are read through Tweener, so the handle that ShakeRotation returns is
        // cast down to it.
        return std::dynamic_pointer_cast<Tweener>(Tweens::ShakeRotation(t, duration, strength, vibrato, randomness, fadeOut));
    }
};

// Compares component by component, so q and -q count as different although they are the same
// rotation. A replay has to give the same numbers, not just the same pose.
bool SameBits(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

TEST_F(TweenShakeTest, ShakesAroundTheStartEndsThereAndReplaysWithTheSeed) {
    const Quaternion start = Quaternion::Euler(10, 20, 30);
    const std::vector<Quaternion> first = ShakePath(7, start, 70);
    const std::vector<Quaternion> again = ShakePath(7, start, 70);
    const std::vector<Quaternion> otherSeed = ShakePath(8, start, 70);

    ASSERT_EQ(first.size(), again.size());
    // std::equal reads as many elements from the second path as the first one has, which is why
    // the sizes are asserted before it.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), again.begin(), SameBits));
    EXPECT_FALSE(std::equal(first.begin(), first.end(), otherSeed.begin(), SameBits));

    float widest = 0.0f;
    for (const Quaternion& q : first) widest = std::max(widest, Quaternion::Angle(q, start));
    // 30 degrees per axis at most: the three turns add up to no more than 3 x 30.
    EXPECT_GT(widest, 5.0f);
    EXPECT_LE(widest, 90.0f);
    // Index 59 is frame 60, the end of the 1 s shake. Index 69 is ten frames later and shows that
    // nothing touches the rotation after the end.
    EXPECT_LT(Quaternion::Angle(first[59], start), 1e-3f);
    EXPECT_TRUE(SameBits(first[59], first[69]));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenShakeTest, SwingCountFollowsVibratoTimesDurationWithAtLeastTwo) {
    struct Case {
        float duration;
        int vibrato;
        size_t swings;
    };
    // 1.5 s x 4 gives 6 swings. 0.1 s x 10 gives 1 and 0.5 s x 0 gives 0, and both are raised to
    // 2.
    const Case cases[] = {{1.0f, 10, 10}, {2.0f, 5, 10}, {1.5f, 4, 6}, {0.1f, 10, 2}, {0.5f, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s x " << c.vibrato);
        EXPECT_EQ(Shake(c.duration, {10, 10, 10}, c.vibrato, 90, true, Make())->shakeOffsets().size(), c.swings);
    }
}

TEST_F(TweenShakeTest, SwingsShrinkLinearlyWhenFadingOut) {
    Random::InitState(3);
    // Five swings over 0.5 s: strength 12 x (1 - k / 6) for k = 1..5.
    const std::vector<Vector3> faded = Shake(0.5f, {12, 12, 12}, 10, 90, true, Make())->shakeOffsets();
    const std::vector<Vector3> full = Shake(0.5f, {12, 12, 12}, 10, 90, false, Make())->shakeOffsets();
    const float fadedLengths[] = {10, 8, 6, 4, 2};
    ASSERT_EQ(faded.size(), 5u);
    ASSERT_EQ(full.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Equal strengths set the length of the whole offset, not the size per axis: 12 on three
        // axes gives a length of 12, not 12 x sqrt(3) = 20.8.
        EXPECT_NEAR(faded[i].magnitude(), fadedLengths[i], 1e-4f);
        EXPECT_NEAR(full[i].magnitude(), 12.0f, 1e-4f);
    }
}

TEST_F(TweenShakeTest, StrengthIsPerAxisAndEachSwingHeadsBackWithinTheRandomness) {
    Random::InitState(11);
    for (const Vector3& offset : Shake(1.0f, {0, 25, 0}, 20, 90, false, Make())->shakeOffsets()) {
        EXPECT_EQ(offset.x, 0.0f);
        EXPECT_EQ(offset.z, 0.0f);
        EXPECT_LE(std::abs(offset.y), 25.0f + 1e-4f);
    }
    struct Case {
        float randomness;
        float widestAtLeast;  // the spread must actually be used
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{30.0f, 5.0f}}) {
        SCOPED_TRACE(c.randomness);
        const std::vector<Vector3> offsets = Shake(1.0f, {10, 10, 10}, 40, c.randomness, false, Make())->shakeOffsets();
        float widest = 0.0f;
        for (size_t i = 1; i < offsets.size(); ++i) {
            // Measured against the reverse of the previous swing, so 0 means straight back through
            // the start. With randomness 0 each swing must do just that, up to rounding.
            const float turn = Vector3::Angle(offsets[i], -offsets[i - 1]);
            EXPECT_LE(turn, c.randomness + 0.05f);
            widest = std::max(widest, turn);
        }
        EXPECT_GE(widest, c.widestAtLeast);
    }
}

TEST_F(TweenShakeTest, ReachesEachSwingAtItsTime) {
    Random::InitState(5);
    Transform* t = Make();
    const Quaternion start = Quaternion::Euler(0, 45, 0);
    t->SetLocalRotation(start);
    // Five swings and the way back: six hops of 5 frames each.
    const std::vector<Vector3> offsets = Shake(0.5f, {20, 20, 20}, 10, 90, true, t)->shakeOffsets();
    for (size_t i = 0; i < offsets.size(); ++i) {
        Frames(5);
        SCOPED_TRACE(i);
        // Swing i is due at frame 5 x (i + 1). The offset is multiplied on the right, so it turns
        // the object about its own axes as they stood at the start.
        EXPECT_LT(Quaternion::Angle(t->localRotation(), start * Quaternion::Euler(offsets[i])), 0.05f);
    }
    Frames(5);
    EXPECT_LT(Quaternion::Angle(t->localRotation(), start), 1e-3f);
}

}  // namespace
