/*
 * Places anchored rects on screens of several sizes and compares their pixel positions with values
 * worked out by hand. Elements are described in canvas units by anchors, pivot, position and size,
 * and Rebuild() turns that into screen rects, so it is called after a change and before
 * ScreenRect() is read. The table test covers scaling. The others cover moving, resizing and
 * cloning, where the anchored values must remain correct afterwards.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

struct ScreenCase {
    const char* name;
    int width, height;
    float match;
    float scale;  // screen pixels per reference pixel, worked out by hand
};

class LayoutTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

void ExpectRect(const Rect& got, float xMin, float yMin, float xMax, float yMax) {
    EXPECT_NEAR(got.xMin(), xMin, 0.01f);
    EXPECT_NEAR(got.yMin(), yMin, 0.01f);
    EXPECT_NEAR(got.xMax(), xMax, 0.01f);
    EXPECT_NEAR(got.yMax(), yMax, 0.01f);
}

// A HUD of the game's shape: a score box pinned to the top-left corner, a bar stretched
// along the bottom with margins, and a mark in the bar's middle.
TEST_P(LayoutTest, AnchoredRectsFollowTheScaledScreen) {
    const ScreenCase& c = GetParam();
    ui->SetScreen(c.width, c.height);
    Canvas* canvas = MakeCanvas();
    canvas->GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(c.match);
    // Its pivot is its top-left corner, 40 in and 60 down. With a size of 300 x 120 it spans 40 to
    // 340 across and 60 to 180 below the top.
    RectTransform* score = Element(canvas, "Score", {0, 1}, {0, 1}, {0, 1}, {40, -60}, {300, 120});
    // Stretched between the side anchors, so the -100 is not a width but what is taken off the
    // canvas width, 50 on each side. It stands 30 up and is 80 high, ending at 110.
    RectTransform* bar = Element(canvas, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-100, 80});
    RectTransform* mark = Element(bar, "Mark", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {40, 40});
    ui->Rebuild();

    const float s = c.scale, W = static_cast<float>(c.width), H = static_cast<float>(c.height);
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
    ExpectRect(ScreenRect(score), 40 * s, H - 180 * s, 340 * s, H - 60 * s);
    ExpectRect(ScreenRect(bar), 50 * s, 30 * s, W - 50 * s, 110 * s);
    // The bar's middle is at height 30 + 40 = 70, and 20 to either side gives 50 to 90.
    ExpectRect(ScreenRect(mark), W / 2 + (10 - 20) * s, 50 * s, W / 2 + (10 + 20) * s, 90 * s);
    EXPECT_NEAR(bar->rect().width, W / s - 100, 0.01f);  // canvas units
}

// The scales follow from a 1080 x 1920 reference: 540 / 1080 = 0.5 by width and 1080 / 1920 =
// 0.5625 by height. Halfway between 1 and 0.5625 is their geometric mean, 0.75, not the average of
// about 0.78.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(ScreenCase{"HeadlessPhone", 540, 960, 0.0f, 0.5f},
                                           ScreenCase{"TallPhoneMatchingWidth", 1080, 2400, 0.0f, 1.0f},
                                           ScreenCase{"WideScreenMatchingHeight", 540, 1080, 1.0f, 0.5625f},
                                           ScreenCase{"HalfwayMatch", 1080, 1080, 0.5f, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

class RectTransformTest : public UiTest {};

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPositionAndSurvivesAResize) {
    Canvas* canvas = MakeCanvas();
    RectTransform* sign = Element(canvas, "Sign", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {50, 50});
    ui->Rebuild();
    // What a tween or the game's effects do: move the Transform in canvas units.
    Vector3 local = sign->transform()->localPosition();
    // The move must end up in the anchored position, -100 - 200 = -300; otherwise the next layout
    // would put the sign back.
    sign->transform()->SetLocalPosition(local + Vector3{-200, 0, 0});
    EXPECT_EQ(sign->anchoredPosition(), Vector2(-300, -100));

    ui->SetScreen(1080, 1920);  // scale 1: the top-right corner moves away
    ui->Rebuild();
    EXPECT_EQ(sign->anchoredPosition(), Vector2(-300, -100));
    // The centre is 300 in and 100 down from the new corner, and half the size of 50 goes to each
    // side.
    ExpectRect(ScreenRect(sign), 1080 - 325, 1920 - 125, 1080 - 275, 1920 - 75);
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsKeepsTheStretch) {
    Canvas* canvas = MakeCanvas();
    RectTransform* cover = Element(canvas, "Cover", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 10});
    // Changes the height alone: 90 units become 45 pixels, and the width still follows the screen.
    cover->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 90);
    ui->Rebuild();
    EXPECT_EQ(cover->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(cover->anchorMax(), Vector2(1, 0));
    ExpectRect(ScreenRect(cover), 0, 0, 540, 45);
}

TEST_F(RectTransformTest, CloneKeepsThePlaceItWasInstantiatedAt) {
    Canvas* canvas = MakeCanvas();
    Image* coin = Panel(canvas, "Coin", {0, 0}, {50, 50});
    RectTransform* start = Element(canvas, "Start", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 200}, {10, 10});
    // Lays out the start marker before its world position is read below.
    ui->Rebuild();
    GameObject* clone = Object::Instantiate(coin->gameObject(), start->transform()->position(), Quaternion::identity,
                                            canvas->transform());
    // A second layout would pull the clone back to the coin's own place, (0, 0), if its anchored
    // position had not been updated from the world position.
    ui->Rebuild();
    EXPECT_EQ(clone->GetComponent<RectTransform>()->anchoredPosition(), Vector2(100, 200));
    ExpectRect(ScreenRect(clone->GetComponent<RectTransform>()), 270 + 50 - 12.5f, 480 + 100 - 12.5f, 270 + 50 + 12.5f,
               480 + 100 + 12.5f);
}

}  // namespace
}  // namespace uitest
