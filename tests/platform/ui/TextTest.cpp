#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/ui/FontLibrary.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

// Texts on the half-scale headless screen: 60 canvas units is a 30-pixel font.
class TextTest : public UiTest {
public:
    TextTest() { canvas = MakeCanvas(); }

    // A label 800 x 200 units (400 x 100 pixels, from (70, 430) to (470, 530)).
    Text* Label(const std::string& s, TextAnchor alignment = TextAnchor::UpperLeft, Vector2 size = {800, 200}) {
        RectTransform* rt = Element(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        auto* text = rt->gameObject()->AddComponent<Text>();
        text->SetText(s);
        text->SetFontSize(60);
        text->SetAlignment(alignment);
        return text;
    }
    std::vector<UiQuad> Glyphs() {
        std::vector<UiQuad> out;
        for (const UiQuad& q : Draw())
            if (q.texture == kUiTextureFont) out.push_back(q);
        return out;
    }
    static UiRect Bounds(const std::vector<UiQuad>& quads) {
        UiRect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (const UiQuad& q : quads) {
            r.xMin = std::min(r.xMin, q.corners[0].x);
            r.yMin = std::min(r.yMin, q.corners[0].y);
            r.xMax = std::max(r.xMax, q.corners[2].x);
            r.yMax = std::max(r.yMax, q.corners[2].y);
        }
        return r;
    }
    Canvas* canvas;
};

TEST_F(TextTest, OneQuadPerVisibleGlyph) {
    Text* label = Label("Hello World");
    EXPECT_EQ(Glyphs().size(), 10u);  // the space draws nothing
    label->SetText("$1 250");
    EXPECT_EQ(Glyphs().size(), 5u);
    label->SetText("");
    EXPECT_TRUE(Glyphs().empty());
}

TEST_F(TextTest, LineBreaksStackLinesOneLineHeightApart) {
    Label("AB\nCD");
    auto glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    const float lineHeight = 30.0f * 1.164f;  // DejaVu Sans: ascent + descent is 1.164 em
    // B and D sit flat on their baselines, which are rounded to whole pixels.
    EXPECT_NEAR(glyphs[1].corners[0].y - glyphs[3].corners[0].y, lineHeight, 1.0f);
    EXPECT_NEAR(glyphs[0].corners[0].x, glyphs[2].corners[0].x, 2.0f);  // both lines start at the left
}

struct AlignCase {
    TextAnchor anchor;
    const char* name;
};

class AlignTest : public TextTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignTest, BlockSitsWhereTheAnchorSays) {
    const TextAnchor anchor = GetParam().anchor;
    Label("Hi", anchor);
    const UiRect b = Bounds(Glyphs());
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float slack = 0.2f * 30.0f;  // side bearings, the gap above capitals, rounding
    const float x[3] = {b.xMin, (b.xMin + b.xMax) / 2, b.xMax};
    const float wantX[3] = {70.0f, 270.0f, 470.0f};
    const float slackX[3] = {slack, 1.5f, slack};
    // Capitals stop short of the ascent; the baseline sits a descent above the bottom.
    const float y[3] = {b.yMax, (b.yMin + b.yMax) / 2, b.yMin};
    const float wantY[3] = {530.0f - 0.2f * 30.0f, 480.0f, 430.0f + 0.236f * 30.0f};
    EXPECT_NEAR(x[column], wantX[column], slackX[column]);
    EXPECT_NEAR(y[row], wantY[row], slack);
    EXPECT_GE(b.xMin, 70.0f - 1.0f);
    EXPECT_LE(b.xMax, 470.0f + 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, AlignTest,
    ::testing::Values(AlignCase{TextAnchor::UpperLeft, "UpperLeft"}, AlignCase{TextAnchor::UpperCenter, "UpperCenter"},
                      AlignCase{TextAnchor::UpperRight, "UpperRight"}, AlignCase{TextAnchor::MiddleLeft, "MiddleLeft"},
                      AlignCase{TextAnchor::MiddleCenter, "MiddleCenter"}, AlignCase{TextAnchor::MiddleRight, "MiddleRight"},
                      AlignCase{TextAnchor::LowerLeft, "LowerLeft"}, AlignCase{TextAnchor::LowerCenter, "LowerCenter"},
                      AlignCase{TextAnchor::LowerRight, "LowerRight"}),
    [](const auto& info) { return std::string(info.param.name); });

// The phone sizes the game is laid out for: the scaler turns canvas units into pixels and the
// glyphs are rasterised at that pixel size, then placed on whole pixels wherever the label
// sits, so the texture is sampled texel for pixel and the text stays sharp.
struct ScreenCase {
    int width, height;
    int pixelSize;  // of a 40-unit font
};

class TextScreenTest : public TextTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(TextScreenTest, GlyphsAreRasterisedForTheScreenAndLandOnWholePixels) {
    const ScreenCase& c = GetParam();
    ui->SetScreen(c.width, c.height);
    Text* label = Label("Coins 1250 LEVEL");
    label->SetFontSize(40);
    // A third of a unit off the grid, as a layout easily puts a label.
    label->gameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({10.33f, -7.71f});
    const std::vector<UiQuad> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 14u);
    EXPECT_EQ(label->fontSizeUsed(), 40);
    const GlyphAtlas& atlas = ui->fonts().atlas();
    for (const UiQuad& q : glyphs) {
        for (const UiVertex& v : q.corners) {
            EXPECT_FLOAT_EQ(v.x, std::round(v.x));
            EXPECT_FLOAT_EQ(v.y, std::round(v.y));
        }
        // One texel a pixel: the quad is as many pixels wide as its part of the atlas.
        EXPECT_NEAR(q.corners[2].x - q.corners[0].x, (q.corners[2].u - q.corners[0].u) * static_cast<float>(atlas.width()), 1e-3f);
        EXPECT_NEAR(q.corners[2].y - q.corners[0].y, (q.corners[2].v - q.corners[0].v) * static_cast<float>(atlas.height()), 1e-3f);
    }
    // Capitals of DejaVu Sans are 0.73 em tall.
    const UiQuad& capitalL = glyphs[10];
    EXPECT_NEAR(capitalL.corners[2].y - capitalL.corners[0].y, 0.73f * static_cast<float>(c.pixelSize), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Phones, TextScreenTest, ::testing::Values(ScreenCase{540, 960, 20}, ScreenCase{1080, 1920, 40}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(TextTest, WrapsAtSpacesInsideTheRectAndOverflowsWhenAsked) {
    Text* label = Label("one two three four five", TextAnchor::UpperLeft, {400, 600});
    const UiRect wrapped = Bounds(Glyphs());
    EXPECT_GE(label->lineCount(), 2);
    EXPECT_LE(wrapped.xMax, 170.0f + 200.0f + 0.5f);
    label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_GT(Bounds(Glyphs()).xMax, 370.0f);
    EXPECT_EQ(label->lineCount(), 1);
}

TEST_F(TextTest, TruncatesLinesThatDoNotFit) {
    Text* label = Label("a\nb\nc", TextAnchor::UpperLeft, {400, 160});  // room for two 35-pixel lines
    EXPECT_EQ(Glyphs().size(), 2u);
    EXPECT_EQ(label->lineCount(), 2);
    label->SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(Glyphs().size(), 3u);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    Text* label = Label("LEVEL 12\nCOMPLETED!", TextAnchor::MiddleCenter, {800, 300});
    label->SetResizeTextForBestFit(true);
    label->SetResizeTextMinSize(10);
    label->SetResizeTextMaxSize(200);
    const UiRect fitted = Bounds(Glyphs());
    const int used = label->fontSizeUsed();
    EXPECT_GT(used, 10);
    EXPECT_LT(used, 200);
    EXPECT_GE(fitted.xMin, 70.0f - 1.0f);
    EXPECT_LE(fitted.xMax, 470.0f + 1.0f);
    EXPECT_GE(fitted.yMin, 405.0f - 1.0f);
    EXPECT_LE(fitted.yMax, 555.0f + 1.0f);
    EXPECT_EQ(Glyphs().size(), 17u);
    // One size more no longer fits: wrapped or not, some of it is cut.
    label->SetResizeTextForBestFit(false);
    label->SetFontSize(used + 1);
    EXPECT_LT(Glyphs().size(), 17u);
}

TEST_F(TextTest, Utf8TextAddsItsGlyphsToTheAtlas) {
    const std::uint32_t before = ui->textures()[kUiTextureFont].version;
    const size_t glyphs = ui->fonts().atlas().glyphCount();
    Label("Café €5");
    EXPECT_EQ(Glyphs().size(), 6u);
    EXPECT_GT(ui->textures()[kUiTextureFont].version, before);
    EXPECT_EQ(ui->fonts().atlas().glyphCount(), glyphs + 7);  // the space is cached too
}

TEST_F(TextTest, GlyphsKeepTheirTexelsWhenTheAtlasGrows) {
    FontLibrary& fonts = ui->fonts();
    const Font* face = fonts.face(FontStyle::Normal);
    ASSERT_NE(face, nullptr);
    GlyphAtlas& atlas = fonts.atlas();
    const GlyphEntry first = *atlas.Get(*face, 0, 'A', 20);
    const UiTextureImage& image = ui->textures()[kUiTextureFont];
    auto alphaAt = [&](int x, int y) { return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3]; };
    std::vector<std::uint8_t> before;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) before.push_back(alphaAt(first.x + x, first.y + y));
    const int startHeight = atlas.height();
    for (int size = 30; atlas.height() == startHeight && size < 200; size += 4)
        for (char c = 'A'; c <= 'Z'; ++c) ASSERT_NE(atlas.Get(*face, 0, static_cast<std::uint32_t>(c), size), nullptr);
    ASSERT_GT(atlas.height(), startHeight);
    std::vector<std::uint8_t> after;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) after.push_back(alphaAt(first.x + x, first.y + y));
    EXPECT_EQ(after, before);
    EXPECT_GT(*std::max_element(before.begin(), before.end()), 200);
}

TEST_F(TextTest, AMissingFontGivesAClearErrorNamingThePackage) {
    const std::string empty = (std::filesystem::temp_directory_path() / "throngway-no-fonts").string();
    std::filesystem::create_directories(empty);
    ui->fonts().SetSearchFolders({empty});
    LoggedErrors errors;
    Label("Hello");
    EXPECT_TRUE(Glyphs().empty());
    Glyphs();
    EXPECT_FALSE(ui->fonts().Load());
    EXPECT_NE(ui->fonts().error().find("fonts-dejavu-core"), std::string::npos) << ui->fonts().error();
    EXPECT_NE(ui->fonts().error().find("DejaVuSans.ttf"), std::string::npos);
    ASSERT_EQ(errors.lines.size(), 1u);  // once, not every frame
    EXPECT_EQ(errors.lines[0], ui->fonts().error());
    std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace uitest
