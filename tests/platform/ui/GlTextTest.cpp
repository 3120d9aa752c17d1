// Text as the player reads it, in a GL window at both phone sizes the layout is made for.
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/render/GlFixture.h"

namespace {

struct Ink {
    int inked = 0;  // pixels the glyphs touch
    int solid = 0;  // pixels fully inside a stroke
    int top = 1 << 30, bottom = -1;
};

class GlTextTest : public GlRenderTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        windowWidth = GetParam().first;
        windowHeight = GetParam().second;
        GlRenderTest::SetUp();
        if (IsSkipped()) return;
        RegisterUiTypes();
        engine.AddSubsystem(std::make_unique<UiSystem>());
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        GameObject* go = GameObject::Create("Label");
        go->transform()->SetParent(root->transform(), false);
        label = go->AddComponent<RectTransform>();
        label->SetSizeDelta({1000, 200});
        auto* text = go->AddComponent<Text>();
        text->SetText("LEVEL 12 COMPLETED! $250");
        text->SetFontSize(40);
        text->SetColor(Color::white);
        text->SetAlignment(TextAnchor::MiddleCenter);
    }
    Ink Measure() const {
        Ink ink;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int v = Pixel(x, y)[0];
                if (v > 32) {
                    ++ink.inked;
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
                if (v >= 224) ++ink.solid;
            }
        return ink;
    }
    RectTransform* label = nullptr;
};

TEST_P(GlTextTest, TextIsSizedByTheCanvasAndAsSharpWhereverItSits) {
    DrawAndGrab();
    const Ink straight = Measure();
    // A third of a canvas unit off the grid, as a layout easily places a label.
    label->SetAnchoredPosition({0.37f, 0.29f});
    DrawAndGrab();
    const Ink offGrid = Measure();
    EXPECT_EQ(offGrid.inked, straight.inked);
    EXPECT_EQ(offGrid.solid, straight.solid);
    // Strokes are whole pixels wide at these sizes: a good part of the ink is solid.
    EXPECT_GT(straight.solid * 4, straight.inked) << straight.solid << " of " << straight.inked;
    // 40 canvas units are 40 pixels at 1080 wide and 20 at 540; capitals are 0.73 em, and the
    // "$" reaches a little above and below them.
    const float em = 40.0f * static_cast<float>(width) / 1080.0f;
    const int inkHeight = straight.bottom - straight.top + 1;
    EXPECT_GE(inkHeight, std::floor(0.73f * em));
    EXPECT_LE(inkHeight, std::ceil(0.95f * em) + 1);
}

INSTANTIATE_TEST_SUITE_P(Phones, GlTextTest, ::testing::Values(std::make_pair(540, 960), std::make_pair(1080, 1920)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
