/*
 * Checks when the rating prompt may appear and what each way of leaving it stores. Closing it or
 * rating writes a day number under "rateus_next", and CanShow compares later days with it. The
 * tests move the day or the level, press the window's handlers, and then read that number, the
 * recorded events and the list of opened addresses.
 */
#include "progress/CoreConfig.h"
#include "tests/ui/ScreensFixture.h"

namespace {

class WndRateUSTest : public ScreensTest {
protected:
    // Recording of opened addresses begins before the game boots, and each test then starts on a
    // running level.
    WndRateUSTest() {
        RecordUrls();
        Boot(LevelShape{});
    }
    WndRateUS* Rate() const { return windows.rate; }
    // The default of -1 tells a missing entry from any day a test expects.
    int Next() const { return Stats::Instance().GetParamInt("rateus_next", -1); }
};

// Closing on day 0 stores day 1 and closing on day 2 stores day 3, so the prompt is back the next
// day. From day 3 on the stored day is 999999999, which no player reaches.
struct CloseCase {
    int closedOnDay;
    int next;              // the stored "rateus_next"
    bool showsNextDay;
};

class WndRateUSCloseTest : public WndRateUSTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WndRateUSCloseTest, ClosingInTheFirstThreeDaysAsksAgainTomorrowLaterNever) {
    // A fatal failure inside a helper ends only the helper, so the wrapper is needed to stop the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(SetDayFromStart(GetParam().closedOnDay));
    ASSERT_TRUE(ui->ShowRateUS(true));
    Rate()->onClickClose();
    EXPECT_FALSE(Rate()->IsVisible());
    EXPECT_EQ(Next(), GetParam().next);
    ASSERT_EQ(Named(events, "RATE_WND_CLICK_CLOSE").size(), 1u);
    EXPECT_EQ(Param(Named(events, "RATE_WND_CLICK_CLOSE")[0], "level"), "1");
    EXPECT_FALSE(Rate()->CanShow(true)) << "not again the same day";
    ASSERT_NO_FATAL_FAILURE(SetDayFromStart(GetParam().closedOnDay + 1));
    EXPECT_EQ(Rate()->CanShow(true), GetParam().showsNextDay);
}

INSTANTIATE_TEST_SUITE_P(Days, WndRateUSCloseTest,
                         ::testing::Values(CloseCase{0, 1, true}, CloseCase{2, 3, true}, CloseCase{3, 999999999, false}));

struct StarsCase {
    int stars;
    bool storeOpened;
};

class WndRateUSStarsTest : public WndRateUSTest, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(WndRateUSStarsTest, AnyRatingEndsThePromptAndOnlyFiveStarsOpenTheStore) {
    ASSERT_TRUE(ui->ShowRateUS(true));
    Frames(1);
    EXPECT_FALSE(Rate()->m_btnRateUs->interactable()) << "no rating chosen yet";
    // The handler is found by its registered name, "onClickRate4" for four stars, so renaming it
    // breaks this at run time and not at compile time.
    Rate()->GetClass().FindMethod("onClickRate" + std::to_string(GetParam().stars))->call(Rate());
    EXPECT_TRUE(Rate()->m_btnRateUs->interactable());
    int i = 0;
    // The children are taken in star order: with four stars chosen, numbers 0 to 3 are opaque and
    // number 4 is faded to 0.36.
    for (Transform* star : Rate()->m_stars->transform()->children()) {
        const float alpha = star->gameObject()->GetComponent<Image>()->color().a;
        EXPECT_FLOAT_EQ(alpha, i < GetParam().stars ? 1.0f : 0.36f) << "star " << i;
        ++i;
    }
    Rate()->onClickRateUS();
    EXPECT_FALSE(Rate()->IsVisible());
    EXPECT_EQ(Next(), 999999999);
    // The whole list is compared, so five stars must open the address exactly once and fewer stars
    // must open nothing.
    EXPECT_EQ(opened, GetParam().storeOpened ? std::vector<std::string>{CoreConfig::GetMyURL()} : std::vector<std::string>{});
    ASSERT_EQ(Named(events, "RATE_WND_RATE_US").size(), 1u);
    EXPECT_EQ(Param(Named(events, "RATE_WND_RATE_US")[0], "stars"), std::to_string(GetParam().stars));
    // Events and metrics are recorded separately, and the rating has to reach both with its star
    // count.
    ASSERT_EQ(Named(metrics, "click_rate_us").size(), 1u);
    EXPECT_EQ(Param(Named(metrics, "click_rate_us")[0], "stars"), std::to_string(GetParam().stars));
    ASSERT_NO_FATAL_FAILURE(SetDayFromStart(30));
    EXPECT_FALSE(Rate()->CanShow(true)) << "forced or not, it stays closed";
}

INSTANTIATE_TEST_SUITE_P(Ratings, WndRateUSStarsTest,
                         ::testing::Values(StarsCase{1, false}, StarsCase{4, false}, StarsCase{5, true}));

TEST_F(WndRateUSTest, TheAutomaticOfferComesAtLevel99UnlessAStartLevelWasSet) {
    Stats& stats = Stats::Instance();
    // One level below the limit the automatic offer is refused, while a forced one is still
    // allowed.
    stats.SetLevel(98);
    EXPECT_FALSE(Rate()->CanShow(false));
    EXPECT_TRUE(Rate()->CanShow(true));
    stats.SetLevel(99);
    EXPECT_TRUE(Rate()->CanShow(false));
    // With Init run at level 99 the offer is refused there and comes back at 198, which is 99
    // levels further on.
    Rate()->Init();
    EXPECT_FALSE(Rate()->CanShow(false));
    stats.SetLevel(198);
    EXPECT_TRUE(Rate()->CanShow(false));
    // This mark outranks the force argument as well as the level.
    stats.SetParam("rateus_is_showed", 1);
    EXPECT_FALSE(Rate()->CanShow(true));
}

TEST_F(WndRateUSTest, SettingsRateButtonOpensTheStoreWhereThePromptMayNotShow) {
    windows.menu->onClickRateUS();
    EXPECT_TRUE(Rate()->IsVisible());
    EXPECT_TRUE(opened.empty());
    Rate()->CloseMe();
    // With the next day pushed out of reach the prompt cannot show, so the second press has to
    // open the store instead.
    Stats::Instance().SetParam("rateus_next", 999999999);
    windows.menu->onClickRateUS();
    EXPECT_FALSE(Rate()->IsVisible());
    EXPECT_EQ(opened, std::vector<std::string>{CoreConfig::GetMyURL()});
    // Both presses are reported, whichever of the two ways they ended.
    EXPECT_EQ(Named(events, "click_SETTINGS_RATE_US").size(), 2u);
}

}  // namespace
