/*
 * Checks EvaluateEase against a table of hand-worked values at a quarter and half of the way,
 * along with both ends and progress outside the range. A second test holds the InOut curves to
 * symmetry about the point (0.5, 0.5). Both call the function directly, with no engine or tween
 * manager, so a failure here points at a curve and not at the tweens that use it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    float at25;  // worked out by hand from the closed forms
    float at50;
};

// Back: c = 1.70158, InBack(t) = (c + 1) t^3 - c t^2. InOutBack uses c * 1.525 per half.
const EaseCase kEases[] = {
    {Ease::Linear, "Linear", 0.25f, 0.5f},
    {Ease::InSine, "InSine", 0.0761205f, 0.2928932f},        // 1 - cos(pi/8), 1 - sqrt(2)/2
    {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},      // sin(pi/8), sqrt(2)/2
    {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5f},        // (1 - sqrt(2)/2) / 2
    {Ease::InQuad, "InQuad", 0.0625f, 0.25f},
    {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f},              // 1 - 0.75^2
    {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f},            // 2 * 0.25^2
    {Ease::InCubic, "InCubic", 0.015625f, 0.125f},
    {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f},         // 1 - 0.75^3
    {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f},         // 4 * 0.25^3
    {Ease::InCirc, "InCirc", 0.0317542f, 0.1339746f},        // 1 - sqrt(15)/4, 1 - sqrt(3)/2
    {Ease::OutCirc, "OutCirc", 0.6614378f, 0.8660254f},      // sqrt(7)/4, sqrt(3)/2
    {Ease::InOutCirc, "InOutCirc", 0.0669873f, 0.5f},        // (1 - sqrt(3)/2) / 2
    {Ease::InBack, "InBack", -0.0641366f, -0.0876975f},      // 2.70158/64 - 1.70158/16
    {Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f},      // 1 - 2.70158/8 + 1.70158/4 at 0.5
    {Ease::InOutBack, "InOutBack", -0.0996818f, 0.5f},       // 0.125 * (3.594910 * 0.5 - 2.594910)
};

TEST(EaseTest, MatchesTheClosedFormsAndPinsTheEnds) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly, because the tween tests compare finished positions with
        // == and an end off by rounding would break them.
        EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.at25, 1e-6f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.at50, 1e-6f);
        // Progress outside [0, 1] is clamped, so a finished tween never drifts past its end.
        EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.5f), 1.0f);
    }
}

TEST(EaseTest, InOutEasesAreSymmetricAboutTheMiddle) {
    const Ease symmetric[] = {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutCirc, Ease::InOutBack};
    for (Ease ease : symmetric) {
        // With InOutQuad, t = 0.25 gives 0.125, so 0.75 has to give 0.875. The samples lie in the
        // first half and 1 - t mirrors them into the second, which the table's 0.25 and 0.5 never
        // enter.
        for (float t : {0.1f, 0.25f, 0.4f}) {
            SCOPED_TRACE(t);
            EXPECT_NEAR(EvaluateEase(ease, 1.0f - t), 1.0f - EvaluateEase(ease, t), 1e-5f);
        }
    }
}

}  // namespace
