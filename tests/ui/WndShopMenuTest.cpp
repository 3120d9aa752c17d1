/*
 * Checks the skin shop: which skins count as open, how a tile shows its price and state, and the
 * skins earned by watching adverts. The fixture builds the tiles by hand before a test boots the
 * game, and a test usually sets coins or the mask and then opens the shop. The mask in the saved
 * stats is a string with one character per skin, "1" for open, and the tiles, the random draw and
 * the free button all follow from it.
 */
#include "effects/EffectProc.h"
#include "platform/render/MeshRenderer.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/BuyItemButton.h"
#include "ui/CarUIFill.h"

namespace {

// The shop with twelve skins (plain mesh models), each priced 20 coins more than the last.
class WndShopMenuTest : public ScreensTest {
protected:
    // The advert tests expect skins 8, 9 and 11 to exist, so a smaller count would break them.
    static constexpr int kSkins = 12;
    // The exact shades do not matter, but the two colours must differ, since the tests tell an
    // affordable skin from one out of reach by comparing them.
    static constexpr Color kEnabled{0.2f, 0.6f, 1.0f, 1.0f};
    static constexpr Color kDisabled{0.4f, 0.4f, 0.4f, 1.0f};

    // Gives each tile the child nodes, labels and images that its button component refers to. A
    // tile's place in the list is its skin number, so the order in which they are added matters.
    WndShopMenuTest() {
        AddShopSkins(kSkins);
        for (int i = 0; i < kSkins; ++i) {
            GameObject* item = windowkit::ButtonNode(windows.shop->gameObject(), "Item " + std::to_string(i));
            auto* button = item->AddComponent<BuyItemButton>();
            button->m_itemRoot = windowkit::Node(item, "Model Root");
            button->m_lockedBack = windowkit::Node(item, "Locked");
            // The tests read the enabled or disabled colour from this image.
            button->m_lockedBack->AddComponent<Image>();
            button->m_unlockedBack = windowkit::Node(item, "Unlocked");
            button->m_txtPrice = windowkit::Label(button->m_lockedBack.get(), "Price");
            button->m_buttonFrame = windowkit::Node(item, "Frame")->AddComponent<Image>();
            button->m_enanledColor = kEnabled;
            button->m_disabledColor = kDisabled;
            // The second value is the editor price: skin 0 costs nothing, skin 1 costs 20 and skin
            // 3 costs 60.
            windows.shop->m_bntItems.push_back(Item{button, 20 * i});
        }
    }
    WndShopMenu* Shop() const { return windows.shop; }
    // An index outside the list throws, and a negative one does too, because the cast turns it
    // into a huge number.
    BuyItemButton* Button(int i) const { return Shop()->m_bntItems.at(static_cast<size_t>(i)).itemButton.get(); }
    // The fixture does not set m_itemObject, so read this only after the shop has been opened and
    // the tile has its model.
    float Fill(int i) const {
        return Button(i)->m_itemObject->GetComponent<MeshRenderer>()->material()->GetFloat("_Fill");
    }
    void Open() {
        Shop()->Show(true);
        Frames(1);
    }
    // One rewarded advert watched on the random-skin button (a development build pays at once).
    void WatchRandomSkinAdvert() {
        Shop()->OnClickRandomCarUnlock();
        Frames(1);
    }
};

TEST_F(WndShopMenuTest, AShortMaskLocksTheRestAndTheFirstWriteMakesItFullLength) {
    Boot(LevelShape{});
    // A mask of one character for twelve skins: skin 0 is open, and the places past the end of the
    // string have to read as locked.
    Stats::Instance().SetShopMask("1");
    Open();
    EXPECT_TRUE(Shop()->IsCarUnlocked(0));
    for (int i = 1; i < kSkins; ++i) EXPECT_FALSE(Shop()->IsCarUnlocked(i)) << i;
    // The first index past the end and a negative one are answered with locked.
    EXPECT_FALSE(Shop()->IsCarUnlocked(kSkins));
    EXPECT_FALSE(Shop()->IsCarUnlocked(-1));
    EXPECT_FLOAT_EQ(Fill(0), 1.0f) << "opened skins are drawn filled";
    EXPECT_FLOAT_EQ(Fill(1), 0.0f);
    // Opening skin 3 keeps skin 0 and fills the gaps with zeros up to twelve characters.
    Shop()->SetShopMask(3);
    EXPECT_EQ(Stats::Instance().ShopMask(), "100100000000");
    Stats::Instance().SetShopMask("1x1");
    // The stats were changed behind the shop's back, so the shop has to read the mask again before
    // it is asked.
    Shop()->GetShopMask();
    EXPECT_FALSE(Shop()->IsCarUnlocked(1)) << "any other character is locked";
    EXPECT_TRUE(Shop()->IsCarUnlocked(2));
}

TEST_F(WndShopMenuTest, AnAffordableLockedSkinIsLitPulsesAndCanBeSelectedWithoutPaying) {
    Boot(LevelShape{});
    // 25 coins lie between the prices of skin 1 and skin 2, which gives one tile of each kind.
    Stats::Instance().SetCoins(25);
    Open();
    EXPECT_EQ(Button(1)->m_lockedBack->GetComponent<Image>()->color(), kEnabled) << "20 coins: within reach";
    EXPECT_EQ(Button(2)->m_lockedBack->GetComponent<Image>()->color(), kDisabled) << "40 coins: not yet";
    EXPECT_TRUE(EffectProc::GetProc(Button(1)->gameObject())->HasEffects());
    EXPECT_FALSE(EffectProc::GetProc(Button(2)->gameObject())->HasEffects());
    EXPECT_EQ(Button(1)->m_txtPrice->text(), "20");
    EXPECT_TRUE(Button(1)->m_lockedBack->activeSelf());
    EXPECT_FALSE(Button(0)->m_lockedBack->activeSelf());
    EXPECT_TRUE(Button(0)->m_unlockedBack->activeSelf());
    EXPECT_TRUE(Button(0)->m_buttonFrame->gameObject()->activeSelf()) << "skin 0 is the selected one";

    // A press on an affordable tile changes the selected skin but takes no coins and leaves the
    // mask alone.
    Button(1)->OnClickBuyJetPack();
    EXPECT_EQ(Stats::Instance().Skin(), 1);
    EXPECT_EQ(Stats::Instance().coins(), 25);
    EXPECT_EQ(Stats::Instance().ShopMask(), "1") << "selected, not opened";
    EXPECT_TRUE(Button(1)->m_buttonFrame->gameObject()->activeSelf());
    EXPECT_FALSE(Button(0)->m_buttonFrame->gameObject()->activeSelf());

    EffectProc* free = EffectProc::GetProc(Shop()->m_bthFree.get());
    // Cleared first, so an effect found after the press can only come from the press.
    free->ClearEffects();
    Button(2)->OnClickBuyJetPack();
    EXPECT_EQ(Stats::Instance().Skin(), 1) << "out of reach: nothing changes";
    EXPECT_TRUE(free->HasEffects()) << "the random-skin button is pointed out";
}

TEST_F(WndShopMenuTest, TheSelectedModelTurnsAndTheOthersReturnToRest) {
    Boot(LevelShape{});
    Open();
    const float rest = Button(3)->m_itemRoot->transform()->localEulerAngles().y;
    EXPECT_NEAR(rest, 200.0f, 0.01f);
    EXPECT_FLOAT_EQ(Button(3)->m_itemRoot->transform()->localScale().x, 60.0f);
    // Read instead of assumed to be 200, because the frame run while opening may already have
    // turned the model.
    const float start = Button(0)->m_itemRoot->transform()->localEulerAngles().y;
    Frames(30);  // 0.5 s: 25 physics steps
    // 25 steps turn the model by 25 degrees, one degree each, and the tolerance allows for one
    // step more or less.
    EXPECT_NEAR(Button(0)->m_itemRoot->transform()->localEulerAngles().y, start + 25.0f, 1.0f);
    EXPECT_NEAR(Button(3)->m_itemRoot->transform()->localEulerAngles().y, 200.0f, 0.01f);
}

TEST_F(WndShopMenuTest, TwoAdvertsOpenTheScriptedSkinsInOrderThenTheButtonHides) {
    ADs::SetDevelopmentBuild(true);
    Boot(LevelShape{});
    Open();
    EXPECT_EQ(Shop()->m_txtAdsToWatch->text(), "2");
    // A skin costs two adverts: the first only lowers the counter from 2 to 1, and skin 11 stays
    // locked until the second.
    WatchRandomSkinAdvert();
    EXPECT_EQ(Shop()->m_txtAdsToWatch->text(), "1");
    EXPECT_FALSE(Shop()->IsCarUnlocked(11));
    WatchRandomSkinAdvert();
    EXPECT_TRUE(Shop()->IsCarUnlocked(11));
    EXPECT_EQ(Stats::Instance().Skin(), 11);
    EXPECT_EQ(Stats::Instance().CarsUnlocked(), 1);
    EXPECT_EQ(Shop()->m_txtAdsToWatch->text(), "2") << "counting toward the next one again";
    // Four more adverts are two more skins, 8 and 9. With skins 0 and 11 the mask then has ones at
    // places 0, 8, 9 and 11.
    for (int i = 0; i < 4; ++i) WatchRandomSkinAdvert();
    EXPECT_TRUE(Shop()->IsCarUnlocked(8));
    EXPECT_TRUE(Shop()->IsCarUnlocked(9));
    EXPECT_EQ(Stats::Instance().ShopMask(), "100000001101");
    EXPECT_FALSE(Shop()->m_bthFree->activeSelf()) << "every scripted unlock used";
    EXPECT_EQ(Named(events, "REWARDED_OK_RANDOM_CAR").size(), 6u);
    EXPECT_EQ(Placements(), std::vector<std::string>(6, "rand_car"));
    Frames(2);
    EXPECT_EQ(Named(events, "LEVEL_START").size(), 1u) << "a skin change rebuilds the level without starting one";
}

TEST_F(WndShopMenuTest, AnAlreadyOpenScriptedSkinIsReplacedByARandomLockedOne) {
    ADs::SetDevelopmentBuild(true);
    Boot(LevelShape{});
    // Skin 11, the first one the script would open, is already open here.
    Stats::Instance().SetShopMask("100000000001");
    Open();
    WatchRandomSkinAdvert();
    WatchRandomSkinAdvert();
    const std::string mask = Stats::Instance().ShopMask();
    // Skins 0 and 11 plus the one drawn make three. The draw is random, so the test finds the new
    // skin through the selection instead of expecting a certain number.
    EXPECT_EQ(std::count(mask.begin(), mask.end(), '1'), 3);
    const int opened = Stats::Instance().Skin();
    EXPECT_NE(opened, 0);
    EXPECT_NE(opened, 11);
    EXPECT_EQ(mask[static_cast<size_t>(opened)], '1');
    EXPECT_EQ(Stats::Instance().CarsUnlocked(), 1) << "the scripted position moved on";
}

TEST_F(WndShopMenuTest, ARemotePriceIsShownButThePulseWaveKeepsTheEditorPrice) {
    Boot(LevelShape{});
    // The remote keys count from one while the tiles count from zero, so "item_price_2" is the
    // price of tile 1.
    ASSERT_NO_FATAL_FAILURE(SetRemote("{\"item_price_2\": 500, \"coins_per_rewarded\": 45}"));
    // 30 coins cover the editor price of 20 but not the remote price of 500, so the colour and the
    // pulse disagree on purpose.
    Stats::Instance().SetCoins(30);
    Open();
    EXPECT_EQ(Button(1)->m_txtPrice->text(), "500");
    EXPECT_EQ(Button(1)->m_lockedBack->GetComponent<Image>()->color(), kDisabled);
    EXPECT_TRUE(EffectProc::GetProc(Button(1)->gameObject())->HasEffects()) << "20 coins in the editor: it pulses";
    ADs::SetDevelopmentBuild(true);
    Shop()->OnClickCoinsRewarded();
    // 30 coins plus the remote reward of 45 make 75, and the shop and the main menu must both show
    // the new balance.
    EXPECT_EQ(Stats::Instance().coins(), 75);
    EXPECT_EQ(Shop()->m_txtDiamonds->text(), "X 75");
    EXPECT_EQ(windows.menu->m_txtCoins->text(), "$75");
    EXPECT_EQ(Placements(), std::vector<std::string>{"coins"});
}

TEST_F(WndShopMenuTest, WithEverySkinOpenNoRandomDrawIsAttempted) {
    Boot(LevelShape{});
    Stats::Instance().SetShopMask(std::string(kSkins, '1'));
    Open();
    EXPECT_TRUE(Shop()->IsAllCarUnlocked());
    // -1 stands for no locked skin left, and the two unlock calls below must then leave the count
    // of unlocked skins at 0.
    EXPECT_EQ(Shop()->GetRandomLockedCarIndex(), -1);
    Shop()->RandomCarUnlock();
    Shop()->FakeRandomCarUnlock();
    EXPECT_EQ(Stats::Instance().CarsUnlocked(), 0);
    EXPECT_FALSE(Shop()->m_bthFree->activeSelf());
}

TEST_F(WndShopMenuTest, ThePriceOfTheNextSkinIsTheEditorPriceOrNothingWhenNoneRemains) {
    Boot(LevelShape{});
    // A remote price for tile 3, which GetItemPrice has to ignore: the answer is 3 times 20, not
    // 7.
    ASSERT_NO_FATAL_FAILURE(SetRemote("{\"item_price_4\": 7}"));
    Stats::Instance().SetSkinToOpen(3);
    EXPECT_EQ(Shop()->GetItemPrice(), 60);
    // Twelve is one past the last skin, the state in which nothing remains to be opened.
    Stats::Instance().SetSkinToOpen(kSkins);
    EXPECT_EQ(Shop()->GetItemPrice(), 0);
    EXPECT_EQ(Shop()->GetItemAmout(), kSkins);
}

}  // namespace
