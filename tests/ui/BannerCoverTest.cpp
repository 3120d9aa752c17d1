/*
 * Checks that the strip behind the banner advert is as high as the banner on many screens, and
 * that it shows and hides with the banner. The height goes through three units: dp chosen from the
 * screen, pixels from its dpi, then canvas units on a canvas matched to a width of 1080. The
 * fixture builds the canvas and strip by hand, and LoadBanner brings up a real banner from the
 * simulated network.
 */
#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "tests/services/ServicesFixture.h"
#include "ui/BannerCover.h"

namespace {

// The cover on a width-matched canvas, as in the game, with the ad network's banner.
class BannerCoverTest : public ServicesTest {
protected:
    BannerCoverTest() {
        engine.AddSubsystem(std::make_unique<UiSystem>());
        Start();
        GameObject* root = GameObject::Create("UI");
        root->AddComponent<RectTransform>();
        canvas = root->AddComponent<Canvas>();
        scaler = root->AddComponent<CanvasScaler>();
        GameObject* strip = GameObject::Create("Banner Cover");
        strip->transform()->SetParent(root->transform(), false);
        rect = strip->AddComponent<RectTransform>();
        // Anchored across the bottom edge with its pivot there too, the strip keeps the full width
        // and grows upwards when its height changes. It starts 10 high and hidden, so a later
        // change can only come from the cover.
        rect->SetAnchorMin(Vector2(0, 0));
        rect->SetAnchorMax(Vector2(1, 0));
        rect->SetPivot(Vector2(0.5f, 0));
        rect->SetSizeDelta(Vector2(0, 10));
        image = strip->AddComponent<Image>();
        image->SetEnabled(false);
        cover = strip->AddComponent<BannerCover>();
        cover->m_canvas = canvas;
    }
    void LoadBanner() {
        ADs::Init(ADType::All, true);
        for (int i = 0; i < 30 && !network->IsBannerVisible(CoreConfig::Current().bannerAdUnitId); ++i) Frames(1);
        // A failed ASSERT leaves only this helper, so the caller wraps it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(network->IsBannerVisible(CoreConfig::Current().bannerAdUnitId));
    }

    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    BannerCover* cover = nullptr;
};

struct ScreenCase {
    int width, height;
    float dpi;
    int banner;       // dp
    float pixels;     // the banner in screen pixels
    float cover;      // the strip in canvas units (width matched to 1080)
};

class BannerCoverScreenTest : public BannerCoverTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BannerCoverScreenTest, TheStripIsTheBannersHeightOnEveryScreen) {
    const ScreenCase& c = GetParam();
    Screen::SetResolution(c.width, c.height, c.dpi);
    EXPECT_EQ(cover->CalculateMaxBannerHeightPx(), c.banner);
    // Pixels are dp times dpi / 160, rounded: 90 dp at 300 dpi is 168.75, so 169.
    EXPECT_FLOAT_EQ(cover->CalcBannerHeight(static_cast<float>(c.banner)), c.pixels);
    // Pixels times 1080 / width gives canvas units: 169 x 1080 / 1536 = 118.828. The notched phone
    // gets 143 x 1080 / 1125 = 137.28, plus 80.
    EXPECT_NEAR(cover->CoverHeight(c.banner), c.cover, 0.01f);
    EXPECT_EQ(AdNetwork::BannerHeightPixels(c.width, c.height, c.dpi), static_cast<int>(c.pixels))
        << "the strip is as high as the network's banner";
}

// A 90 dp banner needs a screen taller than the line and a large enough diagonal. The last row
// depends on rounding to even: density 3 would put the line at 2160, above its height of 2100, and
// give 50 dp.
INSTANTIATE_TEST_SUITE_P(
    Screens, BannerCoverScreenTest,
    ::testing::Values(
        // dpi 320: the tall-screen line is 2 x 720 = 1440 pixels.
        ScreenCase{720, 1280, 320.0f, 50, 100.0f, 150.0f},           // below the line
        ScreenCase{1080, 1920, 320.0f, 50, 100.0f, 100.0f},          // 6.9 in: a phone
        ScreenCase{1200, 1920, 320.0f, 90, 180.0f, 162.0f},          // 7.08 in: a small tablet
        ScreenCase{1536, 2048, 300.0f, 90, 169.0f, 118.828f},        // a 8.5 in tablet
        ScreenCase{540, 960, 160.0f, 50, 50.0f, 100.0f},             // the desktop window
        ScreenCase{1125, 2436, 458.0f, 50, 143.0f, 217.28f},         // a notched phone: +80
        ScreenCase{720, 1280, 240.0f, 50, 75.0f, 112.5f},            // density 1.5 rounds to 2
        ScreenCase{1900, 2100, 400.0f, 90, 225.0f, 127.8947f}));     // density 2.5 rounds to 2, to even

TEST_F(BannerCoverTest, ALoadedBannerShowsTheStripAndAFailedOneHidesIt) {
    Screen::SetResolution(1080, 1920, 480.0f);
    Frames(1);
    ASSERT_NO_FATAL_FAILURE(LoadBanner());
    Frames(1);
    EXPECT_TRUE(image->enabled());
    EXPECT_NEAR(rect->rect().height, 150.0f, 0.01f) << "50 dp at 480 dpi is 150 pixels";
    EXPECT_EQ(DebugLines("COVER: 1920 / 1920 / 1 / h= 150 / BH= 50"), 1);
    EXPECT_EQ(DebugLines("DPI: 480 / ", true), 1);
    // The strip must hide within this call, as no frame runs before the check.
    cover->OnBannerLoadFailed(CoreConfig::Current().bannerAdUnitId, 204);
    EXPECT_FALSE(image->enabled());
}

}  // namespace
