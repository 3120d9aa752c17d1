/*
 * Builds small UI trees, collects the quads they would be drawn with and checks colour, order,
 * texture ids and geometry. The fixture makes a canvas for each test, which hangs panels on it,
 * calls Draw() and reads the quads by index, so the tests lean on draw order throughout. A stored
 * quad vector is a copy from one Draw(), so a changed setting shows only in a later call. Area()
 * and Bounds() reduce quads to a few numbers for the shape tests. Sizes are in canvas units, half
 * a pixel each on the 540-pixel-wide screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/SpriteAtlas.h"
#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

// Shoelace formula: it sums the cross products of neighbouring corners and halves the total. The
// corners must run in order around the outline, but either direction works because the sign is
// dropped. A 200 x 100 rectangle gives twice = 40000 or -40000, so 20000.
float Area(const UiQuad& q) {
    float twice = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const UiVertex& a = q.corners[i];
        // The modulo joins corner 3 back to corner 0; without that last edge the outline stays
        // open and the sum is wrong.
        const UiVertex& b = q.corners[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
}

UiRect Bounds(const std::vector<UiQuad>& quads) {
    // Starts inside out, so the first vertex replaces all four limits. With no quads the rect
    // comes back in this state, with xMin above xMax.
    UiRect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (const UiQuad& q : quads)
        for (const UiVertex& v : q.corners) {
            r.xMin = std::min(r.xMin, v.x);
            r.yMin = std::min(r.yMin, v.y);
            r.xMax = std::max(r.xMax, v.x);
            r.yMax = std::max(r.yMax, v.y);
        }
    return r;
}

class DrawListTest : public UiTest {
public:
    DrawListTest() { canvas = MakeCanvas(); }
    Canvas* canvas;
};

TEST_F(DrawListTest, CanvasGroupAlphaMultipliesDownTheTree) {
    Image* window = Panel(canvas, "Window", {0, 0}, {600, 600});
    Image* inner = Panel(window, "Inner", {0, 0}, {300, 300});
    inner->SetColor({1, 0, 0, 0.8f});
    auto* outerGroup = window->gameObject()->AddComponent<CanvasGroup>();
    auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].a, 0.5f);
    // The image's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2. The window is in the outer
    // group alone and gets 1 * 0.5.
    EXPECT_FLOAT_EQ(quads[1].a, 0.8f * 0.25f);
    EXPECT_EQ(quads[1].r, 1.0f);

    // Ignoring parents drops the outer 0.5 but keeps the group's own, leaving 0.8 * 0.5 = 0.4.
    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(Draw()[1].a, 0.8f * 0.5f);
    outerGroup->SetAlpha(0.0f);  // a faded-out window draws nothing, its ignoring child still does
    ASSERT_EQ(Draw().size(), 1u);
    // Index 0 is the inner panel now, because the window no longer contributes a quad.
    EXPECT_FLOAT_EQ(Draw()[0].a, 0.4f);
}

TEST_F(DrawListTest, QuadsComeInDrawOrderAcrossCanvases) {
    Canvas* popup = MakeCanvas("Popup", 10);
    // The popup gets its panel before the lower canvas has any, so drawing panels in creation
    // order would put blue first and fail.
    Panel(popup, "Dialog", {0, 0}, {100, 100})->SetColor(Color::blue);
    Image* back = Panel(canvas, "Back", {0, 0}, {400, 400});
    back->SetColor(Color::red);
    Panel(back, "Child", {0, 0}, {200, 200})->SetColor(Color::green);
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].r, 1.0f);  // back, its child, then the popup's canvas
    EXPECT_EQ(quads[1].g, 1.0f);
    EXPECT_EQ(quads[2].b, 1.0f);
    EXPECT_EQ(ui->drawList().screenWidth, 540);
    for (const UiQuad& q : quads) EXPECT_EQ(q.texture, kUiTextureWhite);
}

TEST_F(DrawListTest, ButtonTintFollowsPressSelectionAndLock) {
    Image* look = Panel(canvas, "Play", {0, 0}, {200, 100});
    auto* play = look->gameObject()->AddComponent<Button>();
    EXPECT_FLOAT_EQ(Draw()[0].r, play->normalColor().r);
    events().PointerDown({270, 480});
    EXPECT_FLOAT_EQ(Draw()[0].r, play->pressedColor().r);
    events().PointerUp({270, 480});
    // The press also selected the button, so releasing leads to the selected tint and not back to
    // the normal one.
    EXPECT_FLOAT_EQ(Draw()[0].r, play->selectedColor().r);
    play->SetInteractable(false);
    EXPECT_FLOAT_EQ(Draw()[0].a, play->disabledColor().a);
}

// One fill setting and the result expected from it. The area fraction and the bounds are both
// needed: filling 0.3 from the left or from the right covers the same area in different places.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float areaFraction;
    UiRect bounds;  // of the filled part, as fractions of the image's rect
};

class FillTest : public DrawListTest, public ::testing::WithParamInterface<FillCase> {};

// The image is 200 x 100 pixels, lower-left at (170, 430).
TEST_P(FillTest, FilledImageCoversItsShare) {
    const FillCase& c = GetParam();
    // 400 x 200 canvas units make 200 x 100 pixels, centred on the screen's middle (270, 480).
    Image* bar = Panel(canvas, "Bar", {0, 0}, {400, 200});
    bar->SetSprite("circle");
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(c.method);
    bar->SetFillOrigin(c.origin);
    bar->SetFillClockwise(c.clockwise);
    bar->SetFillAmount(c.amount);
    auto quads = Draw();
    // An amount of zero must give no quads at all, not flat ones. Returning here also keeps the
    // inside-out rect of Bounds() away from the checks below.
    if (c.areaFraction == 0.0f) {
        EXPECT_TRUE(quads.empty());
        return;
    }
    float area = 0.0f;
    // The pieces are simply added up, so overlapping ones would count twice and push the share
    // above the expected value.
    for (const UiQuad& q : quads) area += Area(q);
    EXPECT_NEAR(area / (200.0f * 100.0f), c.areaFraction, 1e-4f);
    const UiRect b = Bounds(quads);
    // HorizontalFromRight, for example, expects x from 170 + 200 * 0.7 = 310 to 370.
    EXPECT_NEAR(b.xMin, 170 + 200 * c.bounds.xMin, 1e-3f);
    EXPECT_NEAR(b.yMin, 430 + 100 * c.bounds.yMin, 1e-3f);
    EXPECT_NEAR(b.xMax, 170 + 200 * c.bounds.xMax, 1e-3f);
    EXPECT_NEAR(b.yMax, 430 + 100 * c.bounds.yMax, 1e-3f);
    // Texture coordinates follow the geometry: the sprite is cut, not squeezed.
    const SpriteInfo& circle = *ui->sprites().Find("circle");
    for (const UiQuad& q : quads)
        for (const UiVertex& v : q.corners) {
            // The expected u is linear in x across the whole image, whatever the fill. At x = 310
            // it lies 0.7 of the way through the sprite's uv width, even where that is the left
            // edge of the filled part.
            EXPECT_NEAR(v.u, circle.uv.x + circle.uv.width * (v.x - 170) / 200, 1e-5f);
            EXPECT_NEAR(v.v, circle.uv.y + circle.uv.height * (v.y - 430) / 100, 1e-5f);
        }
}

using M = Image::FillMethod;
// Radial sweeps are measured as if the rect were square, so an eighth from the top ends at the
// upper right corner. That triangle is 100 wide and 50 high, 2500 of 20000 pixels, or 0.125; a
// true 45 degree cut would cover only half of it. Three eighths clockwise from the bottom take the
// lower left quarter and half of the upper left one, so the bounds reach the full height.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(FillCase{"HorizontalFromLeft", M::Horizontal, 0, true, 0.3f, 0.3f, {0, 0, 0.3f, 1}},
                      FillCase{"HorizontalFromRight", M::Horizontal, 1, true, 0.3f, 0.3f, {0.7f, 0, 1, 1}},
                      FillCase{"VerticalFromBottom", M::Vertical, 0, true, 0.6f, 0.6f, {0, 0, 1, 0.6f}},
                      FillCase{"VerticalFromTop", M::Vertical, 1, true, 0.6f, 0.6f, {0, 0.4f, 1, 1}},
                      FillCase{"Empty", M::Horizontal, 0, true, 0.0f, 0.0f, {}},
                      FillCase{"RadialEighthFromTopClockwise", M::Radial360, 2, true, 0.125f, 0.125f, {0.5f, 0.5f, 1, 1}},
                      FillCase{"RadialHalfFromTopClockwise", M::Radial360, 2, true, 0.5f, 0.5f, {0.5f, 0, 1, 1}},
                      FillCase{"RadialHalfFromTopAnticlockwise", M::Radial360, 2, false, 0.5f, 0.5f, {0, 0, 0.5f, 1}},
                      FillCase{"RadialThreeEighthsFromBottom", M::Radial360, 0, true, 0.375f, 0.375f, {0, 0, 0.5f, 1}},
                      FillCase{"RadialFull", M::Radial360, 1, true, 1.0f, 1.0f, {0, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawListTest, SlicedPanelKeepsItsCorners) {
    Image* panel = Panel(canvas, "Panel", {0, 0}, {400, 300});
    panel->SetSprite("panel");
    panel->SetType(Image::Type::Sliced);
    auto quads = Draw();
    // Three rows of three pieces. The checks below take the lower-left piece to be first.
    ASSERT_EQ(quads.size(), 9u);
    const UiRect b = Bounds(quads);
    EXPECT_NEAR(b.xMax - b.xMin, 200.0f, 1e-3f);
    EXPECT_NEAR(b.yMax - b.yMin, 150.0f, 1e-3f);
    // The lower-left corner piece: the sprite's 24-pixel border at half scale, its texels unscaled.
    const SpriteInfo& sprite = *ui->sprites().Find("panel");
    const UiQuad& corner = quads[0];
    EXPECT_NEAR(corner.corners[2].x - corner.corners[0].x, 12.0f, 1e-3f);
    // The piece is drawn at half size, yet it must still span all 24 border texels, hence the
    // division by the sprite's own size and not by the drawn one.
    EXPECT_NEAR(corner.corners[2].u - corner.corners[0].u, sprite.uv.width * 24.0f / sprite.size.x, 1e-6f);
    EXPECT_EQ(corner.texture, sprite.texture);
}

TEST_F(DrawListTest, TexturesCoverEveryIdTheQuadsUse) {
    Panel(canvas, "Coin", {0, 0}, {100, 100})->SetSprite("coin");
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    const auto& textures = *ui->drawList().textures;
    // Asserted, not just expected, because the next line indexes with this id.
    ASSERT_LT(quads[0].texture, textures.size());
    const UiTextureImage& page = textures[quads[0].texture];
    EXPECT_EQ(page.rgba.size(), static_cast<size_t>(page.width) * page.height * 4);
    // The coin's middle is opaque gold, its corner transparent.
    auto texel = [&](float u, float v) {
        // The casts round down to a texel, so u and v must stay below 1 to remain inside the page.
        const int x = static_cast<int>(u * page.width), y = static_cast<int>(v * page.height);
        return &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
    };
    const UiVertex& lo = quads[0].corners[0];
    const UiVertex& hi = quads[0].corners[2];
    const std::uint8_t* middle = texel((lo.u + hi.u) / 2, (lo.v + hi.v) / 2);
    EXPECT_EQ(middle[3], 255);
    EXPECT_GT(middle[0], middle[2]);
    // A small step inwards keeps the sample off the exact border of the sprite's area, where
    // rounding could pick a neighbouring texel.
    EXPECT_EQ(texel(lo.u + 0.001f, lo.v + 0.001f)[3], 0);
    EXPECT_EQ(textures[kUiTextureWhite].rgba, (std::vector<std::uint8_t>{255, 255, 255, 255}));
}

TEST_F(DrawListTest, AnUnknownSpriteIsReportedOnceAndDrawnPlain) {
    LoggedErrors errors;
    Panel(canvas, "Gem", {0, 0}, {100, 100})->SetSprite("gem");
    // The first draw's quads are dropped; drawing twice is what shows that the error is not logged
    // again on each draw.
    Draw();
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, kUiTextureWhite);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("'gem'"), std::string::npos);
}

}  // namespace
}  // namespace uitest
