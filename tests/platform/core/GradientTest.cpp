/*
 * Checks the colour a gradient gives at one position, with one table row per rule. Each row
 * carries its own gradient, position and expected colour, and a single test body compares the four
 * channels within 1e-5. The rows cover blending, positions outside the keys, unsorted or absent
 * keys, fixed mode and a NaN position.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Gradient.h"

namespace {

struct GradientCase {
    const char* name;
    Gradient gradient;
    float t;
    Color expected;
};

class GradientTest : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientTest, EvaluatesBetweenItsKeys) {
    const Color c = GetParam().gradient.Evaluate(GetParam().t);
    const Color& e = GetParam().expected;
    EXPECT_NEAR(c.r, e.r, 1e-5f);
    EXPECT_NEAR(c.g, e.g, 1e-5f);
    EXPECT_NEAR(c.b, e.b, 1e-5f);
    EXPECT_NEAR(c.a, e.a, 1e-5f);
}

// Colour and alpha have separate key lists. At 0.5 both are half-way, giving {0.5, 0, 0.5} with
// alpha 0.5.
const Gradient kRedToBlue{{{Color::red, 0.0f}, {Color::blue, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}}};
// At 0.75 the sorted neighbours are green at 0.5 and blue at 1, so each gives half. With no alpha
// keys, alpha is 1.
const Gradient kThreeKeysShuffled{{{Color::blue, 1.0f}, {Color::red, 0.0f}, {Color::green, 0.5f}}, {}};
// The lone alpha key at 0.5 holds on both sides of itself.
const Gradient kInner{{{Color::red, 0.25f}, {Color::blue, 0.75f}}, {{0.5f, 0.5f}}};
// At 0.3 the next key is green at 0.5. Exactly on 0.5 it is still green, not blue.
const Gradient kFixed{{{Color::red, 0.0f}, {Color::green, 0.5f}, {Color::blue, 1.0f}}, {}, GradientMode::Fixed};

INSTANTIATE_TEST_SUITE_P(
    Keys, GradientTest,
    ::testing::Values(GradientCase{"Start", kRedToBlue, 0.0f, {1, 0, 0, 1}},
                      GradientCase{"Middle", kRedToBlue, 0.5f, {0.5f, 0, 0.5f, 0.5f}},
                      GradientCase{"End", kRedToBlue, 1.0f, {0, 0, 1, 0}},
                      GradientCase{"BelowZeroHoldsTheStart", kRedToBlue, -3.0f, {1, 0, 0, 1}},
                      GradientCase{"AboveOneHoldsTheEnd", kRedToBlue, 7.0f, {0, 0, 1, 0}},
                      GradientCase{"KeysInAnyOrder", kThreeKeysShuffled, 0.75f, {0, 0.5f, 0.5f, 1}},
                      GradientCase{"BeforeTheFirstKey", kInner, 0.1f, {1, 0, 0, 0.5f}},
                      GradientCase{"AfterTheLastKey", kInner, 0.9f, {0, 0, 1, 0.5f}},
                      GradientCase{"FixedTakesTheNextKey", kFixed, 0.3f, {0, 1, 0, 1}},
                      GradientCase{"FixedOnAKey", kFixed, 0.5f, {0, 1, 0, 1}},
                      GradientCase{"NoKeysIsWhite", Gradient{}, 0.4f, {1, 1, 1, 1}},
                      GradientCase{"NotANumberIsTheStart", kRedToBlue, std::numeric_limits<float>::quiet_NaN(), {1, 0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
