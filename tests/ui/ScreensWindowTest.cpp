// The game in a real window, played through its screens with pointer events: a continue
// through a rewarded advert, and a skip after three restarts. Every window on the way is
// photographed and looked at: not blank, its colours where the layout puts them, its title
// drawn. The analytics files in the data folder must hold each flow's events in order.
// tests/ui/screens_window.sh runs it on Xvfb; elsewhere it draws offscreen or is skipped.
#include <string>
#include <vector>

#include "platform/render/FrameCheck.h"
#include "platform/render/PngFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "tests/ui/WholeGameFixture.h"
#include "ui/GameUI.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "ui/WndShopMenu.h"
#include "ui/wndGameWin.h"

namespace {

// Text that is no colour records a failure that names it but does not stop the test; the caller
// then gets the colour as TryParseHex left it.
Color Hex(const char* text) {
    Color c;
    EXPECT_TRUE(Color::TryParseHex(text, c)) << text;
    return c;
}

class ScreensWindowTest : public WholeGameTest {
protected:
    // A skip inside StartGame is not a fatal failure, so the two lines after it still run then.
    // They just store pointers and follow none, and gtest leaves out the test body once SetUp has
    // skipped.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartGame(true));
        screens = Screens();
        game = GameController();
    }

    // The test advert to its end, photographed on the way, then closed with its button.
    void WatchAdvert(const std::string& shot) {
        // Ten frames are the whole allowance for the advert to come up after the press, so call
        // this straight after the tap that asks for it.
        ASSERT_TRUE(RunUntil([this] { return network->isShowingFullscreen(); }, 10)) << "no advert came";
        GameObject* countdown = GameObject::Find("[Advert]/Panel/Countdown");
        ASSERT_NE(countdown, nullptr);
        Frames(30);
        ASSERT_NO_FATAL_FAILURE(Photograph(shot));
        // An empty countdown text is taken as the advert's end. The close button is tapped after
        // that point, so the flow under test is that of an advert watched to its end, not one
        // broken off.
        ASSERT_TRUE(RunUntil([countdown] { return countdown->GetComponent<Text>()->text().empty(); })) << "it never ended";
        Tap(GameObject::Find("[Advert]/Panel/Close"));
        ASSERT_TRUE(RunUntil([this] { return !network->isShowingFullscreen(); }, 10)) << "the close button did nothing";
        Frames(5);
    }
    // The frame now, as a screenshot the renderer writes into the test's folder (kept in
    // THRONGWAY_SCREENS_DIR when that is set, to look at).
    void Photograph(const std::string& name) {
        // The kept name is the bare shot name, so two photographs with the same name in one folder
        // would overwrite each other; give each shot in the suite its own.
        const char* keep = std::getenv("THRONGWAY_SCREENS_DIR");
        const std::string path = keep ? std::string(keep) + "/" + name + ".png" : data.File(name + ".png");
        render->RequestScreenshot(path);
        // RequestScreenshot just asks; the picture is written while the next frame is drawn.
        // Without this frame there would be no file to read, and no screenshot error to look at.
        Frames(1);
        ASSERT_TRUE(render->screenshotError().empty()) << render->screenshotError();
        std::string error;
        ASSERT_TRUE(PngFile::Read(path, pixels, width, height, error)) << error;
        ASSERT_EQ(width, Screen::width());
        // Each fault is a failure of its own that does not end the function, so one run lists them
        // all. ASSERT_NO_FATAL_FAILURE around a call does not stop on them either.
        for (const std::string& fault : FrameCheck(pixels, width, height).Faults()) ADD_FAILURE() << name << ": " << fault;
    }
    // The region of the last photograph that `go` covers, inset by `inset` of its size.
    FrameCheck::Region RegionOf(const GameObject* go, float inset = 0.2f) const {
        // Corners 0 and 2 are opposite ones, lower left and upper right, in pixels counted from
        // the bottom; the region is in shares of the picture counted from the top, hence the 1
        // minus. With corners (100, 200) and (300, 300) in a 540 x 960 picture and an inset of
        // 0.2, dx is 40 and dy is 20, which gives x from 0.26 to 0.48 and y from 0.71 to 0.77.
        // Take a photograph first: until then width and height are 0.
        Vector3 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const float dx = (c[2].x - c[0].x) * inset, dy = (c[2].y - c[0].y) * inset;
        return {(c[0].x + dx) / w, 1.0f - (c[2].y - dy) / h, (c[2].x - dx) / w, 1.0f - (c[0].y + dy) / h};
    }
    // Most of `go` shows its own image colour, and its text is drawn on it in `ink`.
    void ExpectDrawn(const std::string& shot, const GameObject* go, const char* ink = nullptr, float share = 0.5f) {
        // A null object ends this helper alone; the test that called it goes on with its next
        // check.
        ASSERT_NE(go, nullptr);
        const FrameCheck check(pixels, width, height);
        const Color own = go->GetComponent<Image>()->color();
        // The default inset leaves the middle 60 percent each way, which keeps rounded corners and
        // small shifts at the edge out of the count.
        EXPECT_GT(check.ShareNear(RegionOf(go), own, 0.08f), share) << shot << ": " << go->name << " is not where the layout puts it";
        if (ink) {
            // Letters cover little of a button, so nearly its whole area is searched, the
            // tolerance is wider, and just over one percent of the pixels in the ink colour is
            // enough.
            EXPECT_GT(check.ShareNear(RegionOf(go, 0.02f), Hex(ink), 0.2f), 0.01f) << shot << ": no text on " << go->name;
        }
    }

    UIProc* screens = nullptr;
    Game* game = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(ScreensWindowTest, AContinueThroughARewardedAdvertResumesTheLostStage) {
    WndMainMenu* menu = screens->m_mainMenu.get();
    ASSERT_TRUE(menu->IsVisible());
    ASSERT_NO_FATAL_FAILURE(Photograph("main_menu"));
    ExpectDrawn("main menu", menu->m_btnShop.get(), "#FFFFFF");
    ExpectDrawn("main menu", screens->m_gameUI->m_levelSignCurrent.get(), "#FFFFFF");

    TapAt(Vector2(270, 300));  // the open road: play starts
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_TRUE(game->Started());
    // Passing one stage first makes the loss fall in stage index 1. A continue that wrongly began
    // the level again would show as index 0 further down.
    Level()->CheckFinish();
    Frames(10);
    LoseTheCrowd();

    WndGameOver* over = screens->m_wndGameOver.get();
    ASSERT_TRUE(over->IsContinueOffered());
    Frames(30);
    ASSERT_NO_FATAL_FAILURE(Photograph("game_over"));
    ExpectDrawn("game over", over->m_continue.get(), "#FFFFFF");
    // The parent is the panel behind the button. Its children cover part of its own colour, so a
    // smaller share is asked for.
    ExpectDrawn("game over", over->m_continue->transform()->parent()->gameObject(), "#E74C3C", 0.4f);

    Tap(over->m_continue.get());
    ASSERT_NO_FATAL_FAILURE(WatchAdvert("advert_continue"));
    // Level() is tested first because the controller may be empty while one level gives way to the
    // next.
    ASSERT_TRUE(RunUntil([this] { return Level() && !game->IsGamover(); }, 10));
    Frames(30);
    EXPECT_FALSE(over->IsVisible());
    EXPECT_EQ(Level()->GetLevelIndex(), 1) << "the lost stage is played again";
    // Sent returns the listed names in the order the file has them, so a missing, repeated or
    // misplaced event makes the two lists differ.
    EXPECT_EQ(Sent("analytics-events.jsonl", {"STAGE_COMPL", "LEVEL_FAIL", "CLICK_CONTINUE", "AdImpression|rewarded",
                                              "REWARDED_OK_CLICK_CONTINUE"}),
              (std::vector<std::string>{"STAGE_COMPL", "LEVEL_FAIL", "CLICK_CONTINUE", "AdImpression|rewarded",
                                        "REWARDED_OK_CLICK_CONTINUE"}));
    EXPECT_EQ(Sent("analytics-metrics.jsonl", {"video_ads_watch|\"placement\":\"continue\""}).size(), 1u);
    EXPECT_EQ(Sent("analytics-events.jsonl", {"LEVEL_START"}).size(), 1u) << "a continue starts no level";
}

TEST_F(ScreensWindowTest, ASkipAfterThreeRestartsPassesTheLevelForAnAdvert) {
    GameUI* hud = screens->m_gameUI.get();
    WndGameOver* over = screens->m_wndGameOver.get();
    // The check at the top of each round sees 0, 1 and 2 restarts done, all without a skip button;
    // the third restart, at the end of the last round, brings it up.
    for (int restart = 1; restart <= 3; ++restart) {
        EXPECT_FALSE(hud->IsSkipShown()) << "before restart " << restart;
        TapAt(Vector2(270, 300));
        LoseTheCrowd();
        ASSERT_TRUE(over->IsVisible());
        // The window can be open before its restart button is, so the wait is for the button
        // itself.
        ASSERT_TRUE(RunUntil([over] { return over->m_restart->activeSelf(); }));
        Frames(30);
        if (restart == 1) {
            ASSERT_NO_FATAL_FAILURE(Photograph("game_over_restart"));
            ExpectDrawn("game over", over->m_restart.get(), "#FFFFFF");
        }
        Tap(over->m_restart.get());
        Frames(10);
    }
    ASSERT_TRUE(hud->IsSkipShown());
    Frames(30);
    ASSERT_NO_FATAL_FAILURE(Photograph("hud_skip"));
    ExpectDrawn("skip", hud->m_btnSkip.get(), "#FFFFFF");

    Tap(hud->m_btnSkip.get());
    ASSERT_NO_FATAL_FAILURE(WatchAdvert("advert_skip"));
    Frames(10);
    EXPECT_EQ(Stats::Instance().level(), 2);
    EXPECT_FALSE(hud->IsSkipShown());
    EXPECT_TRUE(screens->m_mainMenu->IsVisible());
    // The text after the bar ties the last entry to level 2. The starts of level 1 lack that text
    // on their lines and so stay out of this list, though the count below includes them.
    EXPECT_EQ(Sent("analytics-events.jsonl", {"CLICK_SKIP", "AdImpression|rewarded", "LEVEL_SKIP", "LEVEL_START|\"level\":\"2\""}),
              (std::vector<std::string>{"CLICK_SKIP", "AdImpression|rewarded", "LEVEL_SKIP", "LEVEL_START|\"level\":\"2\""}));
    EXPECT_EQ(Sent("analytics-metrics.jsonl", {"video_ads_watch|\"placement\":\"skip\""}).size(), 1u);
    EXPECT_EQ(Sent("analytics-events.jsonl", {"LEVEL_START"}).size(), 5u) << "the first level, three restarts, the skip";
}

TEST_F(ScreensWindowTest, TheWinWindowTheShopAndTheRatingPromptAreDrawnWhereTheLayoutPutsThem) {
    TapAt(Vector2(270, 300));
    // One CheckFinish for each part of the level takes the crowd past the last stage, which must
    // be done before the fight can be won.
    for (int i = 0; i < Level()->GetLevelParts(); ++i) Level()->CheckFinish();
    Level()->WinFight();
    wndGameWin* win = screens->m_wndGameWin.get();
    ASSERT_TRUE(RunUntil([win] { return win->IsVisible(); }, 60 * 30)) << "the helicopter never reported the win";
    Frames(40);
    ASSERT_NO_FATAL_FAILURE(Photograph("win"));
    ExpectDrawn("win", win->m_btnCoins.get(), "#FFFFFF");
    Tap(win->m_btnCoins.get());
    // After the coins are taken the window goes on in one of two ways, with the doubling offer or
    // with the next button, so either ends the wait.
    ASSERT_TRUE(RunUntil([win] { return win->m_btnCoinsX2->activeInHierarchy() || win->m_btnNext->activeInHierarchy(); }, 300));
    Frames(150);
    ASSERT_NO_FATAL_FAILURE(Photograph("win_taken"));
    // The way out depends on which of the two came up: next where it is shown, otherwise the
    // refusal of the doubled coins.
    Tap(win->m_btnNext->activeInHierarchy() ? win->m_btnNext.get() : win->m_btnNoThanks.get());
    EXPECT_FALSE(win->IsVisible());
    EXPECT_EQ(Sent("analytics-events.jsonl", {"LEVEL_COMPL", "GET_COINS"}), (std::vector<std::string>{"LEVEL_COMPL", "GET_COINS"}));

    Frames(10);
    Tap(screens->m_mainMenu->m_btnShop.get());
    WndShopMenu* shop = screens->m_wndShop.get();
    ASSERT_TRUE(shop->IsVisible());
    Frames(30);
    ASSERT_NO_FATAL_FAILURE(Photograph("shop"));
    ExpectDrawn("shop", shop->m_bthFree.get(), "#FFFFFF");
    EXPECT_EQ(Sent("analytics-events.jsonl", {"SHOP_OPEN"}).size(), 1u);
    // Found by its place, the second child of the shop window, so reordering the children in the
    // layout breaks this line.
    Tap(shop->gameObject()->transform()->children()[1]->gameObject());  // the close button
    EXPECT_FALSE(shop->IsVisible());

    ASSERT_TRUE(screens->ShowRateUS(true));
    Frames(10);
    ASSERT_NO_FATAL_FAILURE(Photograph("rate_us"));
    WndRateUS* rate = screens->m_wndRateUS.get();
    ExpectDrawn("rating", rate->m_stars->transform()->parent()->gameObject(), "#FFFFFF");
    // Children count from 0, so index 3 is the fourth star, matching the stars value of 4 in the
    // event checked below.
    Tap(rate->m_stars->transform()->children()[3]->gameObject());  // four stars: no store page opens
    Tap(rate->m_btnRateUs->gameObject());
    EXPECT_FALSE(rate->IsVisible());
    EXPECT_EQ(Sent("analytics-events.jsonl", {"RATE_WND_RATE_US|\"stars\":\"4\""}).size(), 1u);
}

}  // namespace
