/*
 * Paints small synthetic RGBA frames in memory and checks that FrameCheck accepts a sound scene
 * and names what is wrong with a spoiled one. Scene gives the good picture, and most spoiled cases
 * are variations of it or of its colours. Paint turns such a function into bytes, which the
 * parameterised test hands to CheckScene with the three palette colours. A separate test measures
 * colour shares inside regions directly.
 */
#include <functional>

#include "platform/core/Random.h"
#include "platform/render/FrameCheck.h"
#include "tests/platform/EngineFixture.h"

namespace {

constexpr int kW = 90, kH = 160;
const Color kSky{0.55f, 0.8f, 1.0f}, kCrowd{0.94f, 0.29f, 0.12f}, kGround{0.36f, 0.64f, 0.29f};

// A frame painted pixel by pixel from (x, y) in 0..1, y from the top.
std::vector<uint8_t> Paint(const std::function<Color(float, float)>& at) {
    std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Sampled at pixel centres, so the first column is 0.5 / 90 and x and y never reach 0
            // or 1.
            const Color c = at((x + 0.5f) / kW, (y + 0.5f) / kH);
            uint8_t* p = px.data() + (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
            // The cast truncates, so adding 0.5 rounds to nearest: 0.29 * 255 = 73.95 becomes 74,
            // not 73.
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            p[3] = 255;
        }
    return px;
}

// Sky over a horizon at 30%, ground below, lit darker towards the front, and a crowd block.
Color Scene(float x, float y) {
    if (y < 0.3f) return kSky;
    // Brightness runs from about 0.84 at the block's left edge to 0.96 at its right.
    if (x > 0.35f && x < 0.65f && y > 0.4f && y < 0.65f) return kCrowd * (0.7f + 0.4f * x);
    return kGround * (1.1f - 0.3f * y);
}

struct FrameCase {
    const char* what;
    std::function<Color(float, float)> paint;
    const char* problem;  // a word of the first complaint; empty: the frame passes
};

class FrameCheckTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameCheckTest, CatchesWhatAFrameGotWrong) {
    // Reseeded for each case, so the noise frame has the same pixels whichever cases ran before
    // it.
    Random::InitState(7);
    const std::vector<uint8_t> px = Paint(GetParam().paint);
    const std::vector<std::string> problems = FrameCheck(px, kW, kH).CheckScene({kSky, kCrowd, kGround});
    const std::string problem = GetParam().problem;
    if (problem.empty()) {
        EXPECT_TRUE(problems.empty()) << GetParam().what << ": " << (problems.empty() ? "" : problems[0]);
    } else {
        ASSERT_FALSE(problems.empty()) << GetParam().what;
        // Only the first complaint is searched, so the order in which CheckScene reports problems
        // matters here.
        EXPECT_NE(problems[0].find(problem), std::string::npos) << GetParam().what << ": " << problems[0];
    }
}
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameCheckTest,
    ::testing::Values(FrameCase{"the scene", Scene, ""},
                      FrameCase{"black", [](float, float) { return Color::black; }, "black"},
                      FrameCase{"nearly black", [](float x, float) { return Color{0.02f, 0.02f, 0.03f * x}; }, "black"},
                      FrameCase{"only the sky colour", [](float, float) { return kSky; }, "flat"},
                      FrameCase{"noise",
                                [](float, float) { return Color{Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f)}; },
                                "noise"},
                      FrameCase{"no crowd", [](float x, float y) { return y < 0.3f ? kSky : kGround * (1.1f - 0.3f * y + 0 * x); }, "no crowd"},
                      FrameCase{"upside down", [](float x, float y) { return Scene(x, 1.0f - y); }, "sky"},
                      FrameCase{"a wrong sky", [](float x, float y) { return y < 0.3f ? Color{0.9f, 0.5f, 0.7f} : Scene(x, y); }, "sky"},
                      FrameCase{"the crowd painted in the ground's colour",
                                [](float x, float y) { return Scene(x, y) == kCrowd * (0.7f + 0.4f * x) ? kGround : Scene(x, y); }, "no crowd"}));

TEST(FrameCheck, SharesCountOnlyTheirRegion) {
    const std::vector<uint8_t> px = Paint(Scene);
    const FrameCheck check(px, kW, kH);
    // Regions are left, top, right, bottom as fractions of the frame, with y from the top.
    EXPECT_NEAR(check.ShareNear({0, 0, 1, 0.3f}, kSky, 0.01f), 1.0f, 0.02f);
    EXPECT_NEAR(check.ShareNear({0, 0.3f, 1, 1}, kSky, 0.01f), 0.0f, 0.02f);
    // Lit at 0.8 to 1.1 of its colour, the crowd is still its colour; flat matching misses most.
    EXPECT_NEAR(check.ShareLike({0.35f, 0.4f, 0.65f, 0.65f}, kCrowd, 0.03f), 1.0f, 0.05f);
    // Even at its brightest, 0.96, the crowd's red is about 0.90 against 0.94, outside the 0.02
    // tolerance.
    EXPECT_LT(check.ShareNear({0.35f, 0.4f, 0.65f, 0.65f}, kCrowd, 0.02f), 0.3f);
    // A width of 91 would need 58240 bytes, but the buffer holds 57600.
    EXPECT_TRUE(FrameCheck(px, kW + 1, kH).Faults().size() == 1);  // the pixels do not fill the size
}

}  // namespace
