// The simulated network's adverts on the screen: they take the pointer from the game, count
// down, pay a rewarded advert only when watched to its end, and the banner is its strip.
#include <string>
#include <vector>

#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/ScreenAdPresenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/EngineFixture.h"

// The game's touch area: the whole screen, counting what reaches it.
class AdTestTouchArea : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerUp(PointerEventData&) override { ++ups; }
    void OnDrag(PointerEventData&) override { ++drags; }
    int downs = 0, ups = 0, drags = 0;
};

namespace {

// Shared set-up: a real UiSystem, a full-screen touch area that stands for the game, and an ad
// network that draws through a ScreenAdPresenter. The network's callbacks append words to `log`,
// so comparing the whole string checks the order of the events and that none came twice.
class ScreenAdPresenterTest : public EngineTest {
protected:
    ScreenAdPresenterTest() {
        RegisterUiTypes();
        ui = engine.AddSubsystem(std::make_unique<UiSystem>());
        AdNetworkSettings s;
        // With no latency, one frame is enough for an initialisation or a load to finish. The two
        // lengths below give the tests their first countdown texts, "15" and "5".
        s.initLatencySeconds = 0;
        s.loadLatencyMinSeconds = s.loadLatencyMaxSeconds = 0;
        s.rewardedLengthSeconds = 15;
        s.interstitialLengthSeconds = 5;
        auto presenterOwned = std::make_unique<ScreenAdPresenter>();
        // Taken before the move below, after which the network owns the presenter and this raw
        // pointer is the tests' way to look at it.
        presenter = presenterOwned.get();
        net = engine.AddSubsystem(std::make_unique<AdNetwork>(s, std::move(presenterOwned)));
        net->OnRewardedAdReceivedReward.Subscribe([this](const std::string&, const std::string&, int) { log += "reward "; });
        net->OnRewardedAdHidden.Subscribe([this](const std::string&) { log += "hidden "; });
        net->OnInterstitialHidden.Subscribe([this](const std::string&) { log += "hidden "; });

        GameObject* game = GameObject::Create("Game UI");
        game->AddComponent<RectTransform>();
        game->AddComponent<Canvas>();
        game->AddComponent<CanvasScaler>();
        GameObject* area = GameObject::Create("Touch");
        area->transform()->SetParent(game->transform(), false);
        auto* rt = area->AddComponent<RectTransform>();
        // Anchors in opposite corners and a zero size delta stretch the area over its whole
        // parent, so any tap the advert lets through is counted.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        // Alpha 0: the area shows nothing, yet the tests expect presses to reach it.
        area->AddComponent<Image>()->SetColor({1, 1, 1, 0});
        touch = area->AddComponent<AdTestTouchArea>();

        // The callbacks are subscribed before this call, and the frame after it lets the start-up
        // finish, so a test can load an advert at once.
        net->InitializeSdk();
        Frames(1);
    }
    // Loading and showing each get a frame of their own before the result is checked. A failed
    // ASSERT here returns from this helper, not from the test that called it.
    void ShowRewarded() {
        net->LoadRewardedAd("r1");
        Frames(1);
        ASSERT_TRUE(net->IsRewardedAdReady("r1"));
        net->ShowRewardedAd("r1");
        Frames(1);
        ASSERT_TRUE(presenter->advertShown());
    }
    // The centre of an element on the screen, laid out now.
    Vector2 CentreOf(const Component* c) {
        // Without a fresh layout the corners could still be those from before the element appeared
        // or the screen changed.
        ui->Relayout();
        Vector3 corners[4];
        c->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(corners);
        // Corners 0 and 2 are diagonal opposites, so their mean is the middle: (0, 0) and (540,
        // 50) give (270, 25).
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    // Press and release at one point with no frame between them; a test runs a frame afterwards
    // when it needs the network to react.
    void Tap(Vector2 at) {
        ui->eventSystem().PointerDown(at);
        ui->eventSystem().PointerUp(at);
    }
    // Counts 60 frames to a second. Adding 0.5 before the cast rounds to the nearest frame, so a
    // product a hair under a whole number does not lose one: 5.1 s gives 306 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    UiSystem* ui = nullptr;
    AdNetwork* net = nullptr;
    ScreenAdPresenter* presenter = nullptr;
    AdTestTouchArea* touch = nullptr;
    std::string log;
};

TEST_F(ScreenAdPresenterTest, ARewardedAdvertCountsDownTakesThePointerAndPaysWhenWatchedToTheEnd) {
    ShowRewarded();
    EXPECT_EQ(presenter->countdownText(), "15");
    Tap({270, 300});  // the advert's backdrop, not the game
    EXPECT_EQ(touch->downs, 0);
    Seconds(5);
    EXPECT_EQ(presenter->countdownText(), "10");
    // 5 + 10.1 seconds is six frames past the length of 15, so the check does not hang on which
    // exact frame ends the countdown.
    Seconds(10.1f);
    EXPECT_EQ(presenter->countdownText(), "");
    EXPECT_EQ(log, "reward ");  // paid at the end; the advert stays until closed
    EXPECT_TRUE(presenter->advertShown());
    Tap(CentreOf(presenter->closeButton()));
    Frames(1);
    EXPECT_EQ(log, "reward hidden ");
    EXPECT_FALSE(presenter->advertShown());
    Tap({270, 300});  // the game has the pointer again
    EXPECT_EQ(touch->downs, 1);
}

TEST_F(ScreenAdPresenterTest, ClosingARewardedAdvertEarlyPaysNothing) {
    ShowRewarded();
    Seconds(3);
    Tap(CentreOf(presenter->closeButton()));
    Frames(1);
    EXPECT_EQ(log, "hidden ");
    // 3 + 15 seconds is beyond the advert's whole length, so a reward paid late, after the close,
    // would show in the log.
    Seconds(15);
    EXPECT_EQ(log, "hidden ");
}

TEST_F(ScreenAdPresenterTest, AnInterstitialSaysWhenItEnds) {
    net->LoadInterstitial("i1");
    Frames(1);
    net->ShowInterstitial("i1");
    Frames(1);
    EXPECT_EQ(presenter->countdownText(), "5");
    Seconds(5.1f);
    EXPECT_EQ(presenter->countdownText(), "");
    EXPECT_TRUE(presenter->advertShown());
    Tap(CentreOf(presenter->closeButton()));
    Frames(1);
    EXPECT_EQ(log, "hidden ");
}

TEST_F(ScreenAdPresenterTest, APressInProgressEndsForTheGameWhenTheAdvertOpens) {
    EventSystem& events = ui->eventSystem();
    events.PointerDown({270, 300});
    events.PointerMove({300, 400});
    ASSERT_EQ(touch->downs, 1);
    ASSERT_GT(touch->drags, 0);
    // Remembered before the advert opens, to show that later moves of the same held pointer add
    // nothing.
    const int drags = touch->drags;
    ShowRewarded();
    EXPECT_EQ(touch->ups, 1);  // the crowd stops as the advert opens
    // The finger is still down from before the advert. Its moves and its release must not reach
    // the game, which has already been told of an up: a second one would make `ups` 2.
    events.PointerMove({350, 500});
    events.PointerUp({350, 500});
    EXPECT_EQ(touch->drags, drags);
    EXPECT_EQ(touch->ups, 1);
}

TEST_F(ScreenAdPresenterTest, TheBannerIsAStripAlongTheBottomOfItsHeight) {
    net->CreateBanner("b1", AdNetwork::BannerPosition::BottomCenter);
    net->ShowBanner("b1");
    Frames(2);
    ASSERT_TRUE(presenter->bannerShown());
    ui->Relayout();
    Vector3 corners[4];
    presenter->bannerStrip()->GetWorldCorners(corners);
    // The headless phone: 540 x 960 at 160 dpi, under 7 inches across: 50 dp, 50 pixels.
    EXPECT_FLOAT_EQ(corners[0].x, 0);
    EXPECT_FLOAT_EQ(corners[0].y, 0);
    EXPECT_FLOAT_EQ(corners[2].x, 540);
    EXPECT_FLOAT_EQ(corners[2].y, 50);
    // Twice the density on a screen twice as large in pixels: 50 dp x 320 / 160 = 100 pixels, so
    // the strip must follow a change of screen while it is showing.
    ui->SetScreen(1080, 1920, 320);
    Frames(1);
    ui->Relayout();
    presenter->bannerStrip()->GetWorldCorners(corners);
    EXPECT_FLOAT_EQ(corners[2].y, 100);
    Tap({270, 25});  // a tap on the banner is the banner's
    EXPECT_EQ(touch->downs, 0);
    net->HideBanner("b1");
    Frames(1);
    EXPECT_FALSE(presenter->bannerShown());
}

TEST(BannerHeightTest, FiftyOrNinetyDpInPixelsOfTheScreensDensity) {
    struct Case {
        int width, height;
        float dpi;
        int dp, pixels;
    };
    // Pixels are dp x dpi / 160, rounded down: 90 x 96 / 160 = 54. The inches are diagonals: 1600
    // x 2560 is about 3019 pixels corner to corner, 9.4 inches at 320 dpi. The taller 90 dp strip
    // needs both a large diagonal and enough height.
    for (const Case& c : {Case{720, 1280, 320, 50, 100},   // under 2 x 720 pixels high
                          Case{1080, 1920, 320, 50, 100},  // high enough, but 6.9 inches
                          Case{1600, 2560, 320, 90, 180},  // a tablet: 9.4 inches
                          Case{540, 960, 160, 50, 50},
                          Case{540, 960, 96, 90, 54},      // a desktop window at 96 dpi is 11 inches
                          Case{1080, 1920, 420, 50, 131},  // 131.25 rounds down
                          Case{540, 960, 0, 50, 50}}) {    // no dpi known: the baseline density
        EXPECT_EQ(AdNetwork::BannerHeightDp(c.width, c.height, c.dpi), c.dp) << c.width << "x" << c.height << " @" << c.dpi;
        EXPECT_EQ(AdNetwork::BannerHeightPixels(c.width, c.height, c.dpi), c.pixels) << c.width << "x" << c.height << " @" << c.dpi;
    }
}

TEST(ScreenAdPresenterWithoutUiTest, AnAdvertWithNothingToShowItOnPlaysUnseenToItsEnd) {
    Engine engine;
    ScreenAdPresenter presenter;
    // No UiSystem was added to this engine, so there is no close button to press. The advert must
    // therefore close itself at its length of 2 seconds and still count as watched, or a game
    // waiting for the end would hang.
    presenter.Begin(AdFormat::Rewarded, "r1", 2.0f);
    EXPECT_FALSE(presenter.Poll(1.0).closed);
    const AdPresenter::Progress end = presenter.Poll(2.0);
    EXPECT_TRUE(end.watchedToEnd);
    EXPECT_TRUE(end.closed);
    EXPECT_FALSE(presenter.advertShown());
}

}  // namespace
