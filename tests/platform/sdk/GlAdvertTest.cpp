// The test advert and the banner as the player sees them, in a GL window.
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/ScreenAdPresenter.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/render/GlFixture.h"

namespace {

class GlAdvertTest : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        if (IsSkipped()) return;
        RegisterUiTypes();
        engine.AddSubsystem(std::make_unique<UiSystem>());
        AdNetworkSettings s;
        s.initLatencySeconds = 0;
        s.loadLatencyMinSeconds = s.loadLatencyMaxSeconds = 0;
        auto owned = std::make_unique<ScreenAdPresenter>();
        presenter = owned.get();
        net = engine.AddSubsystem(std::make_unique<AdNetwork>(s, std::move(owned)));
        net->InitializeSdk();
        Frames(1);
    }
    // Pixels of the frame, counted where `pick` holds, in a box of the 180 x 320 frame.
    template <class Pick>
    int Count(int x0, int y0, int x1, int y1, Pick pick) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pick(Pixel(x, y));
        return n;
    }
    AdNetwork* net = nullptr;
    ScreenAdPresenter* presenter = nullptr;
};

TEST_F(GlAdvertTest, TheAdvertCoversTheScreenWithItsCountdownAndCloseButtonAndTheBannerSitsAtTheBottom) {
    net->CreateBanner("b1", AdNetwork::BannerPosition::BottomCenter);
    net->ShowBanner("b1");
    Frames(1);
    DrawAndGrab();
    // 180 x 320 at the window's dpi: the strip's height in pixels.
    const int strip = AdNetwork::BannerHeightPixels(width, height, engine.GetSubsystem<UiSystem>()->screenDpi());
    auto light = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    EXPECT_GT(Count(0, height - strip + 1, width, height, light), width * (strip - 1) * 8 / 10);  // the light strip
    const uint8_t* above = Pixel(90, height - strip - 4);  // above it, the empty scene
    EXPECT_TRUE(above[0] < 5 && above[1] < 5 && above[2] < 5);

    net->LoadRewardedAd("r1");
    Frames(1);
    net->ShowRewardedAd("r1");
    Frames(1);
    DrawAndGrab();
    auto backdrop = [](const uint8_t* p) { return p[0] < 40 && p[1] < 40 && p[2] < 50; };
    auto yellow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 120; };
    auto ink = [](const uint8_t* p) { return p[0] > 160 && p[1] > 160 && p[2] > 160; };
    EXPECT_GT(Count(0, 0, width, height, backdrop), width * height / 2);  // over the banner too
    EXPECT_GT(Count(width - 55, 5, width - 8, 28, yellow), 200);          // the close button, top right
    EXPECT_GT(Count(60, 120, 120, 170, ink), 40);                         // the countdown's digits
}

}  // namespace
