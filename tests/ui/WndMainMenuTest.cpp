/*
 * Checks the main menu against the saved stats and the live state it controls. The sound and
 * vibration switches are followed both ways, from the store to the toggles at start and from a
 * toggle through its click handler to the store and the device. The rest covers the folding
 * settings panel, the coin balance and the randomly drawn pulse of the shop button.
 */
#include "effects/EffectProc.h"
#include "tests/ui/ScreensFixture.h"

namespace {

class WndMainMenuTest : public ScreensTest {
protected:
    WndMainMenu* Menu() const { return windows.menu; }
};

// True means muted in both fields: sound is passed to SetMuteSFX, and vibration set to true
// expects the haptics to be off.
struct SwitchCase {
    bool sound;
    bool vibration;
};

class WndMainMenuSwitchTest : public WndMainMenuTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(WndMainMenuSwitchTest, StoredSwitchesAreAppliedAtStartAndShownOnTheToggles) {
    Stats::Instance().SetMuteSFX(GetParam().sound);
    Stats::Instance().SetMuteVibro(GetParam().vibration);
    // The live state starts as the opposite of the stored one, so the checks pass only if starting
    // the game applies the stored values.
    SoundsMan::MuteSFX(!GetParam().sound);
    Vibro::Mute(!GetParam().vibration);
    Boot(LevelShape{});
    EXPECT_EQ(SoundsMan::m_sfxMute, GetParam().sound);
    EXPECT_EQ(haptics->enabled(), !GetParam().vibration);
    EXPECT_EQ(Menu()->m_sfxMute->isOn(), GetParam().sound);
    EXPECT_EQ(Menu()->m_vibroMute->isOn(), GetParam().vibration);
}

INSTANTIATE_TEST_SUITE_P(Stored, WndMainMenuSwitchTest,
                         ::testing::Values(SwitchCase{false, false}, SwitchCase{true, false}, SwitchCase{false, true},
                                           SwitchCase{true, true}));

TEST_F(WndMainMenuTest, FlippingASwitchStoresItAndAppliesItAtOnce) {
    Boot(LevelShape{});
    // Setting the toggle and calling its handler are two steps here, and the handler has to pick
    // up the toggle's new state. The last flip goes back to false to cover the other direction.
    Menu()->m_sfxMute->SetIsOn(true);
    Menu()->onClickMute();
    EXPECT_TRUE(Stats::Instance().muteSFX());
    EXPECT_TRUE(SoundsMan::m_sfxMute);
    Menu()->m_vibroMute->SetIsOn(true);
    Menu()->onClickVibro();
    EXPECT_TRUE(Stats::Instance().muteVibro());
    EXPECT_FALSE(haptics->enabled());
    Menu()->m_sfxMute->SetIsOn(false);
    Menu()->onClickMute();
    EXPECT_FALSE(Stats::Instance().muteSFX());
    EXPECT_FALSE(SoundsMan::m_sfxMute);
}

TEST_F(WndMainMenuTest, SettingsPanelFoldsAndTheMenuShowsTheBalance) {
    Stats::Instance().SetCoins(135);
    Boot(LevelShape{});
    EXPECT_EQ(Menu()->m_txtCoins->text(), "$135");
    EXPECT_FALSE(Menu()->m_settings->activeSelf());
    Menu()->onClickSettings();
    EXPECT_TRUE(Menu()->m_settings->activeSelf());
    Menu()->onClickSettings();
    EXPECT_FALSE(Menu()->m_settings->activeSelf());
    const auto clicks = Named(events, "click_SETTINGS");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_FALSE(clicks[0].parameters.has_value()) << "sent without parameters, so without a day";
    // The two clicks above left the panel folded, so it is opened again to give the next showing
    // something to fold.
    Menu()->onClickSettings();
    ui->ShowMainMenu(true);
    EXPECT_FALSE(Menu()->m_settings->activeSelf()) << "a shown menu starts folded";
}

TEST_F(WndMainMenuTest, TheShopButtonPulsesOnMostShowings) {
    Boot(LevelShape{});
    EffectProc* proc = EffectProc::GetProc(Menu()->m_btnShop.get());
    int pulses = 0;
    // The pulse is a matter of chance, so the test counts over 200 showings and accepts 131 to 189
    // pulses, roughly 65 to 95 percent.
    for (int i = 0; i < 200; ++i) {
        // Without clearing, a pulse left from an earlier showing would be counted again.
        proc->ClearEffects();
        Menu()->Show(true);
        if (proc->HasEffects()) {
            ++pulses;
            // The parts of the pulse add up to 0.42 s.
            EXPECT_NEAR(proc->TotalTimeToEnd(), 0.1f + 0.1f + 0.12f + 0.1f, 1e-4f);
        }
    }
    EXPECT_GT(pulses, 130);
    EXPECT_LT(pulses, 190);
}

}  // namespace
