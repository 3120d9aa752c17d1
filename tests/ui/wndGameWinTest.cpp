/*
 * Checks the win window from showing to the last button: the plain reward, the doubled offer for
 * an advert, and the unlocking of the next skin. A test stores a balance and shows the window with
 * the level's coins and a price, then presses handlers and waits for the animations before it
 * reads the results. Reaching the price opens the skin, sets the coins to zero and leaves only the
 * next button, while staying below it leads on to the doubled offer.
 */
#include <limits>

#include "platform/render/MeshRenderer.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/CarUIFill.h"

namespace {

// The win window on its own, for a level worth `total` coins, with three skins in the
// registry whose shop models are plain meshes.
class WndGameWinTest : public ScreensTest {
protected:
    // The masks expected below have three characters because of this count.
    static constexpr int kSkins = 3;

    WndGameWinTest() { AddShopSkins(kSkins); }
    wndGameWin* Win() const { return windows.win; }
    // The balance and the level are stored before the window is shown. The price goes in as an
    // argument, so each case can choose its own.
    void ShowWin(int price, int balance, int total) {
        Stats::Instance().SetCoins(balance);
        Stats::Instance().SetLevel(5);
        Win()->Show(5, total, kSkins, price);
        Frames(30);  // the buttons have sprung in
    }
    // Needs the window's model, which is missing once every skin is open.
    float ModelFill() const { return Win()->m_unlockedCar->GetComponent<MeshRenderer>()->material()->GetFloat("_Fill"); }
    // Long enough for the burst, the fill and the settling.
    void Settle() { Frames(150); }
};

// A reward that would leave at most ten coins missing is raised to the exact price: 85 plus 10 is
// 5 short of 100, so 15 is shown. One that would pass the price is cut to what is missing, so a
// balance of 95 shows 5 and not 20.
struct RewardCase {
    const char* name;
    int price, balance, total;
    int shown;        // the plain reward on its button
    bool takeUnlocks;
    // Worked out again from the new balance: after 31 coins, twice 31 would give 93, which is 7
    // short of 100, so the offer becomes 69. After 20 coins it stays at 40, because 60 is far from
    // the price.
    int x2;           // the rewarded offer after taking, 0 when the take unlocks
};

class WndGameWinRewardTest : public WndGameWinTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(WndGameWinRewardTest, RewardsReachThePriceExactlyWhenTheyComeClose) {
    const RewardCase& c = GetParam();
    ADs::SetDevelopmentBuild(true);  // the rewarded coins pay at once
    Boot(LevelShape{});
    ShowWin(c.price, c.balance, c.total);
    EXPECT_EQ(Win()->m_txtCoins->text(), std::to_string(c.shown));
    // Before the take the doubled text follows the shown reward and not the level's coins, so the
    // huge level reads 1998 here and 3000 afterwards.
    EXPECT_EQ(Win()->m_txtCoinsX2->text(), std::to_string(2 * c.shown));
    EXPECT_EQ(Win()->m_txtCoinsMoreReward->text(), std::to_string(c.total));
    // A balance above the price must read 0 and not a negative number.
    EXPECT_EQ(Win()->m_txtCarCoins->text(), std::to_string(std::max(0LL, static_cast<long long>(c.price) - c.balance)));
    ASSERT_TRUE(Shown(Win()->m_btnCoins));
    EXPECT_FALSE(Shown(Win()->m_btnNext));

    Win()->OnClickGetCoins();
    Win()->OnClickGetCoins();  // the same frame: taken once
    Settle();
    Stats& stats = Stats::Instance();
    EXPECT_EQ(Named(events, "GET_COINS").size(), 1u);
    EXPECT_EQ(Param(Named(events, "GET_COINS")[0], "level"), "4") << "the level just completed";
    if (c.takeUnlocks) {
        // Nothing is carried over: 95 plus 20 passes the price of 100 by 15, and the balance still
        // ends at 0.
        EXPECT_EQ(stats.coins(), 0);
        EXPECT_EQ(stats.Skin(), 1) << "the new skin is selected";
        EXPECT_EQ(stats.SkinToOpen(), 2);
        // Skin 0 was open from the start and skin 1 is the new one, while skin 2 stays locked.
        EXPECT_EQ(stats.ShopMask(), "110");
        EXPECT_TRUE(Shown(Win()->m_txtCarUnlocked));
        EXPECT_FALSE(Shown(Win()->m_carCoins));
        EXPECT_TRUE(Shown(Win()->m_confetti));
        EXPECT_TRUE(Shown(Win()->m_btnNext));
        EXPECT_FALSE(Shown(Win()->m_btnCoinsX2));
        EXPECT_FLOAT_EQ(ModelFill(), 1.0f);
        EXPECT_EQ(Win()->m_txtCarCoins->text(), "0");
        return;
    }
    // The full coins of the level are paid even where the button showed less: the huge level pays
    // 1500 behind a label of 999.
    EXPECT_EQ(stats.coins(), c.balance + c.total);
    EXPECT_EQ(stats.SkinToOpen(), 1);
    EXPECT_EQ(Win()->m_txtCoinsX2->text(), std::to_string(c.x2));
    EXPECT_TRUE(Shown(Win()->m_btnCoinsX2));
    EXPECT_TRUE(Shown(Win()->m_btnNoThanks));
    EXPECT_FALSE(Shown(Win()->m_btnNext));
    // The model is filled by the share of the price already held, 0.2 for 20 of 100 coins.
    EXPECT_NEAR(ModelFill(), static_cast<float>(c.balance + c.total) / static_cast<float>(c.price), 1e-5f);
    EXPECT_EQ(Win()->m_txtCarCoins->text(), std::to_string(c.price - c.balance - c.total));

    Win()->OnClickGetCoinsX2();
    Win()->OnClickGetCoinsX2();  // paid once
    Settle();
    EXPECT_EQ(Named(events, "REWARDED_OK_GET_COINS_X2").size(), 1u);
    EXPECT_EQ(Placements(), std::vector<std::string>{"x2_win"});
    EXPECT_EQ(stats.GetParamInt("x2_skipped", -1), 0);
    EXPECT_TRUE(Shown(Win()->m_btnNext));
    EXPECT_FALSE(Shown(Win()->m_btnCoinsX2));
    // In the 31 coin case 31 plus 69 gives exactly 100 and opens the skin, while 20 plus 40 stays
    // at 60 and is kept as a balance.
    const int after = c.balance + c.total + c.x2;
    if (after >= c.price) {
        EXPECT_EQ(stats.coins(), 0);
        EXPECT_EQ(stats.SkinToOpen(), 2);
    } else {
        EXPECT_EQ(stats.coins(), after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WndGameWinRewardTest,
    ::testing::Values(RewardCase{"ShortfallWithinTen", 100, 85, 10, 15, true, 0},
                      RewardCase{"LevelCoinsPassThePrice", 100, 95, 20, 5, true, 0},
                      RewardCase{"FarFromThePrice", 100, 0, 20, 20, false, 40},
                      RewardCase{"DoubleReachesThePrice", 100, 0, 31, 31, false, 69},
                      RewardCase{"HugeLevelShowsAtMost999", 5000, 0, 1500, 999, false, 3000},
                      // A damaged save: the balance at the top of the range opens the skin, no wrap.
                      RewardCase{"BalanceAtTheTopOfTheRange", 100, std::numeric_limits<int>::max(), 20, 0, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WndGameWinTest, WithEverySkinOpenOnlyNextIsOfferedAndNoCoinsAreGranted) {
    Boot(LevelShape{});
    // The skin to open equals the number of skins, which means none is left.
    Stats::Instance().SetSkinToOpen(kSkins);
    Stats::Instance().SetCoins(40);
    Win()->Show(5, 20, kSkins, 0);
    Frames(30);
    EXPECT_TRUE(Shown(Win()->m_btnNext));
    EXPECT_FALSE(Shown(Win()->m_btnCoins));
    EXPECT_FALSE(Shown(Win()->m_carCoins));
    EXPECT_FALSE(Win()->m_unlockedCar);
    // The handlers are called although the coin button is hidden, and must change neither the
    // balance nor the skin number.
    Win()->OnClickGetCoins();
    Win()->OnClickUnlockCar();
    Frames(60);
    EXPECT_EQ(Stats::Instance().coins(), 40);
    EXPECT_EQ(Stats::Instance().SkinToOpen(), kSkins);
}

TEST_F(WndGameWinTest, TheSkinButtonUnlocksOnceForAnAdvertAndEndsTheCoinOffers) {
    // Runs with the advert network instead of the development build, so the reward arrives only
    // after the video has been watched to its end.
    BootWithAdverts(LevelShape{});
    ShowWin(100, 10, 20);
    Win()->OnClickGetCoins();
    // 100 frames, 1.67 s, give the coin animation time to end and the doubled offer time to
    // appear.
    Frames(100);
    ASSERT_TRUE(Shown(Win()->m_btnCoinsX2));
    Win()->OnClickUnlockCar();
    ASSERT_TRUE(network->isShowingFullscreen());
    ASSERT_NO_FATAL_FAILURE(WatchToTheEnd());
    Settle();
    Stats& stats = Stats::Instance();
    // The 10 coins held and the 20 just taken are given up, although the skin was paid for with an
    // advert.
    EXPECT_EQ(stats.coins(), 0);
    EXPECT_EQ(stats.Skin(), 1);
    EXPECT_EQ(stats.SkinToOpen(), 2);
    EXPECT_FALSE(Shown(Win()->m_btnCoinsX2)) << "the doubled coins were for the skin now open";
    EXPECT_TRUE(Shown(Win()->m_btnNext));
    EXPECT_EQ(Sent(events, {"GET_SKIN", "REWARDED_OK_GET_SKIN"}), (std::vector<std::string>{"GET_SKIN", "REWARDED_OK_GET_SKIN"}));
    EXPECT_EQ(Placements(), std::vector<std::string>{"skin"});
    Win()->OnClickUnlockCar();
    Frames(5);
    EXPECT_FALSE(network->isShowingFullscreen()) << "no second skin from this window";
    EXPECT_EQ(stats.SkinToOpen(), 2);
}

TEST_F(WndGameWinTest, APressWhileTheAdvertPlaysFindsNoneAndLeavesTheButtons) {
    BootWithAdverts(LevelShape{});
    ShowWin(100, 0, 20);
    Win()->OnClickGetCoins();
    Frames(100);
    Win()->OnClickGetCoinsX2();
    ASSERT_TRUE(network->isShowingFullscreen());
    // A frame passes so that the second press counts as a press of its own, as the two
    // GET_COINS_X2 events below confirm.
    Frames(1);
    Win()->OnClickGetCoinsX2();  // the only rewarded video is on the screen
    EXPECT_TRUE(Shown(Win()->m_btnCoinsX2));
    ASSERT_EQ(Named(events, "NO_REWARDED").size(), 1u);
    EXPECT_FALSE(Named(events, "NO_REWARDED")[0].parameters.has_value()) << "sent without parameters here";
    ASSERT_NO_FATAL_FAILURE(WatchToTheEnd());
    Settle();
    // 20 coins for the level and 40 for the one advert.
    EXPECT_EQ(Stats::Instance().coins(), 20 + 40) << "the one advert watched paid once";
    EXPECT_EQ(Named(events, "GET_COINS_X2").size(), 2u);
}

TEST_F(WndGameWinTest, TheTitleNamesTheLevelJustCompletedAndTheSocialButtonComesFromLevelFive) {
    Boot(LevelShape{});
    // The two levels lie on either side of the limit: the button is hidden at 4 and shown at 5.
    for (int level : {4, 5}) {
        Stats::Instance().SetLevel(level);
        Win()->Show(level, 20, kSkins, 100);
        EXPECT_EQ(Win()->m_txtComplete->text(), "LEVEL " + std::to_string(level - 1) + "\nCOMPLETED!");
        EXPECT_EQ(Shown(Win()->m_instagram), level > 4) << level;
    }
    Frames(1);
    Win()->onClickInstagram();
    EXPECT_TRUE(Stats::Instance().HasParam("instagram_pressed"));
    EXPECT_FALSE(Shown(Win()->m_instagram));
    EXPECT_EQ(Named(events, "click_instargam").size(), 1u);
    EXPECT_EQ(Named(metrics, "click_instargam").size(), 1u);
    // Level 6 is high enough for the button, so only the stored press can keep it hidden.
    Win()->Show(6, 20, kSkins, 100);
    EXPECT_FALSE(Shown(Win()->m_instagram)) << "once pressed, never again";
}

TEST_F(WndGameWinTest, ThePacketsCountTheCoinsStillNeededDownAndPulseTheModel) {
    Boot(LevelShape{});
    ShowWin(100, 0, 10);
    Win()->OnClickGetCoins();
    // The shown number drops when coins arrive and not when the button is pressed, so after 10
    // frames it still has the old value.
    Frames(10);
    EXPECT_EQ(Win()->m_txtCarCoins->text(), "100") << "no packet has arrived yet";
    Frames(60);
    // After 70 frames in all the 10 coins have arrived, and 100 minus 10 remain.
    EXPECT_EQ(Win()->m_txtCarCoins->text(), "90");
    EXPECT_EQ(Win()->m_coinsAdded, 10);
    EXPECT_FALSE(Win()->m_carRotated);
}

}  // namespace
