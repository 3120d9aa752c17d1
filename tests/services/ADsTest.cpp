/*
 * Drives interstitial, rewarded and banner adverts frame by frame and checks when they may show,
 * what they pay out and what they report. Remote settings and the advert network's behaviour are
 * chosen before the services start; the adverts are then initialised and loaded. Pacing rests on
 * two values in Stats: a saved count of occasions and a temporary variable with the second from
 * which the interval runs. The tests therefore set the count, step the clock to the second before
 * and the second of a limit, and compare the results with the recorded events.
 */
#include <functional>

#include "services/ADsMediation.h"
#include "tests/services/ServicesFixture.h"

namespace {

class ADsTest : public ServicesTest {
protected:
    // Cuts to whole seconds, the unit in which the time of the last interstitial is kept.
    static int NowSeconds() { return static_cast<int>(Time::unscaledTime()); }

    // Tests the condition before each frame, so no time passes if it already holds, and once more
    // after the last frame. A false result means the frame limit was reached.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    void StartAds(bool banner = false) {
        Start();
        ADs::Init(ADType::All, banner);
        // Both kinds must be loaded before a test goes on. Otherwise a refused show could mean a
        // missing advert instead of the pacing under test.
        ASSERT_TRUE(RunUntil([] { return ADs::HasInterstitial() && ADs::HasRewardedVideo(); }));
    }
    // Shown and hidden notifications in order: "+i" interstitial shown, "-r" rewarded hidden.
    void Watch() {
        ADs::AdShown().Subscribe([this](bool rewarded) { screen += rewarded ? "+r" : "+i"; });
        ADs::AdHidden().Subscribe([this](bool rewarded) { screen += rewarded ? "-r" : "-i"; });
    }
    // Waits until the interstitial on screen is gone and a new one is loaded.
    void WaitForNextInterstitial() {
        ASSERT_TRUE(RunUntil([this] { return !network->isShowingFullscreen() && ADs::HasInterstitial(); }));
    }
    // Stops at the first frame of the given second. The second check catches a target that had
    // already gone by, for which the wait would return at once.
    void StepToSecond(int second) {
        ASSERT_TRUE(RunUntil([second] { return NowSeconds() >= second; }));
        ASSERT_EQ(NowSeconds(), second);
    }
    // Gives the "has" value of each SHOW_INTERSTITIAL event in order. Its length therefore tells
    // how many occasions got as far as sending one.
    std::vector<std::string> ShowInterstitialFlags() const {
        std::vector<std::string> has;
        for (const AnalyticsRecord& r : Named(events, "SHOW_INTERSTITIAL")) has.push_back(r.parameters->at("has").asText());
        return has;
    }

    std::string screen;
};

TEST_F(ADsTest, DefaultPacingSkipsTwoOccasionsThenShowsAndReportsIt) {
    StartAds();
    Watch();
    EXPECT_FALSE(ADs::ShowInterstitialAuto());
    EXPECT_FALSE(ADs::ShowInterstitialAuto());
    EXPECT_TRUE(ShowInterstitialFlags().empty()) << "occasions before the start count send nothing";

    EXPECT_TRUE(ADs::ShowInterstitialAuto());
    // Refused occasions count too: two refusals and one show make 3.
    EXPECT_EQ(Stats::Instance().adCounter(), 3);
    EXPECT_EQ(ShowInterstitialFlags(), std::vector<std::string>{"1"});
    EXPECT_EQ(Stats::Instance().GetTempVarInt("last_show_interstitial_time", -1), NowSeconds());
    WaitForNextInterstitial();
    EXPECT_EQ(screen, "+i-i");
    ASSERT_EQ(Named(events, "AdImpression").size(), 1u);
    EXPECT_EQ(Named(events, "AdImpression")[0].parameters->at("ad_type").asText(), "interstitial");
    EXPECT_EQ(Named(metrics, "video_ads_watch").size(), 1u);
}

// A remote answer and the seconds that must then pass between two interstitials.
struct IntervalCase {
    const char* remote;
    int seconds;
};

class ADsIntervalTest : public ADsTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(ADsIntervalTest, NextInterstitialWaitsForTheIntervalOfTheDay) {
    remoteJson = GetParam().remote;
    // Must be set before StartAds, which brings up the services that read it.
    StartAds();
    // Stands for two occasions already used up, so the next one may show straight away.
    Stats::Instance().SetAdCounter(2);
    ASSERT_TRUE(ADs::ShowInterstitialAuto());
    // Taken before the wait, because the interval runs from the moment the advert was shown and
    // not from its close.
    const int shownAt = NowSeconds();
    WaitForNextInterstitial();

    // Checks both sides of the limit: with 38 seconds and a show at second 10, second 47 is
    // refused and second 48 is allowed.
    StepToSecond(shownAt + GetParam().seconds - 1);
    EXPECT_FALSE(ADs::ShowInterstitialAuto());
    EXPECT_EQ(ShowInterstitialFlags().size(), 1u) << "a refusal by the interval sends nothing";
    StepToSecond(shownAt + GetParam().seconds);
    EXPECT_TRUE(ADs::ShowInterstitialAuto());
    EXPECT_EQ(ShowInterstitialFlags(), (std::vector<std::string>{"1", "1"}));
}

// The tests run on day 0. The day0 setting wins over day_x, the day1 setting has no effect, and
// without a usable value the interval is 38. An unusable day0 value falls through to day_x before
// the default is tried.
INSTANTIATE_TEST_SUITE_P(Remote, ADsIntervalTest,
                         ::testing::Values(IntervalCase{"", 38}, IntervalCase{R"({"ad_interstitial_interval_day_x": 20})", 20},
                                           IntervalCase{R"({"ad_interstitial_interval_day0": 12,
                                                           "ad_interstitial_interval_day_x": 20})",
                                                        12},
                                           IntervalCase{R"({"ad_interstitial_interval_day1": 5})", 38},
                                           // A whole number may come with a fraction part.
                                           IntervalCase{R"({"ad_interstitial_interval_day_x": 20.0})", 20},
                                           // Below 0 would show one at every occasion: the default holds.
                                           IntervalCase{R"({"ad_interstitial_interval_day_x": -5})", 38},
                                           IntervalCase{R"({"ad_interstitial_interval_day0": -2147483648,
                                                           "ad_interstitial_interval_day_x": 20})",
                                                        20}));

TEST_F(ADsTest, ExtremeIntervalsNeitherOverflowNorSwitchPacingOff) {
    StartAds();
    StepToSecond(3);
    // This call takes its interval directly and needs no earlier occasions: it shows although the
    // occasion count has not been raised.
    EXPECT_TRUE(ADs::ShowInterstitialInterval(2147483647)) << "the first of a run may show at once";
    const int shownAt = NowSeconds();
    WaitForNextInterstitial();
    // A last time of 3 plus 2147483647 does not fit an int. A wrapped sum would be a time long
    // past and would let the advert through.
    EXPECT_FALSE(ADs::ShowInterstitialInterval(2147483647));
    EXPECT_FALSE(ADs::ShowInterstitialInterval(-2147483647 - 1)) << "below 0 paces like the default";
    StepToSecond(shownAt + 37);
    EXPECT_FALSE(ADs::ShowInterstitialInterval(-1));
    // The refused calls in between have not restarted the interval, so 38 seconds after the first
    // show the next one is allowed.
    StepToSecond(shownAt + 38);
    EXPECT_TRUE(ADs::ShowInterstitialInterval(-1));
}

struct RestartCase {
    const char* plus;
    long long after;  // the interval restarts this many seconds after the reward
};

class ADsRewardedRestartTest : public ADsTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(ADsRewardedRestartTest, TheRestartAfterARewardStaysInRange) {
    remoteJson = std::string(R"({"ad_interstitial_rewarded_interval_plus": )") + GetParam().plus + "}";
    StartAds();
    ASSERT_TRUE(ADs::ShowRewardedVideo([](int) {}));
    // The variable does not exist until the reward is given. The wait ends in that same frame, so
    // NowSeconds still gives the second of the reward.
    ASSERT_TRUE(RunUntil([] { return Stats::Instance().HasTempVar("last_show_interstitial_time"); }));
    // Added as long long and cut to the largest int, so the expected value itself cannot overflow.
    const long long restart = std::min<long long>(NowSeconds() + GetParam().after, 2147483647);
    EXPECT_EQ(Stats::Instance().GetTempVarInt("last_show_interstitial_time", -1), restart);
}

// A plus of -100 counts as 0, so a setting cannot move the restart into the past. The largest int
// is cut to fit once the current second is added.
INSTANTIATE_TEST_SUITE_P(Remote, ADsRewardedRestartTest,
                         ::testing::Values(RestartCase{"4", 4}, RestartCase{"4.0", 4}, RestartCase{"-100", 0},
                                           RestartCase{"2147483647", 2147483647}));

TEST_F(ADsTest, ForcedOccasionIgnoresTheIntervalAndLeavesItsClock) {
    remoteJson = R"({"ad_interstitial_show_at_level": 5})";
    StartAds();
    Stats::Instance().SetAdCounter(2);
    ASSERT_TRUE(ADs::ShowInterstitialAuto());
    const int firstAt = NowSeconds();
    WaitForNextInterstitial();

    // The numbers beside these calls are the occasion count before each call. The first show used
    // 2, and the forced one comes when the count equals the remote setting of 5.
    EXPECT_FALSE(ADs::ShowInterstitialAuto());  // 3
    EXPECT_FALSE(ADs::ShowInterstitialAuto());  // 4
    EXPECT_TRUE(ADs::ShowInterstitialAuto());   // 5: forced
    EXPECT_EQ(ShowInterstitialFlags(), (std::vector<std::string>{"1", "1"}));
    // The forced show leaves the stored time alone, so the wait of 38 seconds still runs from the
    // first interstitial.
    EXPECT_EQ(Stats::Instance().GetTempVarInt("last_show_interstitial_time", -1), firstAt);
    WaitForNextInterstitial();

    EXPECT_FALSE(ADs::ShowInterstitialAuto());  // 6: still inside the first one's interval
    // Had the forced show restarted the interval, this call would be refused.
    StepToSecond(firstAt + 38);
    EXPECT_TRUE(ADs::ShowInterstitialAuto()) << "the interval runs from the first interstitial";
}

TEST_F(ADsTest, RewardedAdvertRestartsTheInterstitialInterval) {
    remoteJson = R"({"ad_interstitial_rewarded_interval_plus": 4})";
    StartAds();
    Stats::Instance().SetAdCounter(2);
    ASSERT_TRUE(ADs::ShowRewardedVideo([](int) {}));
    ASSERT_TRUE(RunUntil([] { return Stats::Instance().HasTempVar("last_show_interstitial_time"); }));
    const int rewardedAt = NowSeconds();
    EXPECT_EQ(Stats::Instance().GetTempVarInt("last_show_interstitial_time", -1), rewardedAt + 4);
    // Lets the rewarded video leave the screen, so the refusal below can be put down to the
    // interval.
    ASSERT_TRUE(RunUntil([this] { return !network->isShowingFullscreen(); }));

    // The stored time lies 4 seconds ahead of the reward. For a reward at second 10 it is 14, so
    // 51 is refused and 52 is allowed.
    StepToSecond(rewardedAt + 4 + 37);
    EXPECT_FALSE(ADs::ShowInterstitialAuto());
    StepToSecond(rewardedAt + 4 + 38);
    EXPECT_TRUE(ADs::ShowInterstitialAuto());
}

// Describes how the advert network behaves and what the player and the screen should get from it.
struct RewardedCase {
    const char* name;
    float fillRate;
    bool closeEarly;
    bool shows;
    int rewards;
    const char* screen;
};

class ADsRewardedTest : public ADsTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(ADsRewardedTest, RewardOnlyForAnAdvertWatchedToItsEnd) {
    const RewardedCase& c = GetParam();
    adSettings.fillRate = c.fillRate;
    adSettings.closeEarly = c.closeEarly;
    adSettings.closeEarlyAfterSeconds = 1;
    Start();
    ADs::Init(ADType::All, false);
    // A fixed number of frames instead of a wait for a loaded video, because with a fill rate of 0
    // none would arrive.
    Frames(5);
    Watch();
    int rewards = 0;
    // Starts at -1 because the callback passes 0, so a value that was never delivered stands out.
    int value = -1;
    EXPECT_EQ(ADs::ShowRewardedVideo([&](int v) {
                  ++rewards;
                  value = v;
              }),
              c.shows);
    Frames(60 * 5);
    EXPECT_EQ(rewards, c.rewards);
    if (c.rewards) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_EQ(screen, c.screen);
    // The impression count goes with the reward and not with the showing: a video closed early
    // appears on screen and still adds nothing here.
    EXPECT_EQ(Stats::Instance().GetParamInt("ad_impr_rewarded", 0), c.rewards);
    EXPECT_EQ(Named(events, "AdImpression").size(), static_cast<size_t>(c.rewards));
    if (c.shows) {
        EXPECT_TRUE(ADs::HasRewardedVideo()) << "the next rewarded video is loaded after the close";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ADsRewardedTest,
                         ::testing::Values(RewardedCase{"Watched", 1, false, true, 1, "+r-r"},
                                           RewardedCase{"ClosedEarly", 1, true, true, 0, "+r-r"},
                                           RewardedCase{"NotReady", 0, false, false, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Needs neither Start nor Init. The callback runs inside the call, which is why the value can be
// checked on the next line without a frame passing.
TEST_F(ADsTest, DevelopmentBuildGrantsTheRewardAtOnceWithoutAnAdvert) {
    ADs::SetDevelopmentBuild(true);
    int value = -1;
    EXPECT_TRUE(ADs::HasRewardedVideo());
    EXPECT_TRUE(ADs::ShowRewardedVideo([&](int v) { value = v; }));
    EXPECT_EQ(value, 0);
}

TEST_F(ADsTest, FailedLoadsWithinTwoSecondsAreBothRetriedByTheFirstCheck) {
    adSettings.fillRate = 0;
    Start();
    ADs::Init(ADType::Rewarded, false);
    ASSERT_TRUE(RunUntil([] { return ADsMediation::_rewardedFailed; }));
    const double rewardedFailedAt = Time::realtimeAsDouble();
    // Lets some frames pass between the two failures. The later one must not push back the check
    // that the first one set off.
    Frames(60);
    ADsMediation::Cache(ADType::Interstitial);
    ASSERT_TRUE(RunUntil([] { return ADsMediation::_interstitialFailed; }));
    EXPECT_EQ(DebugLines("CHECK FAILED LOAD"), 0);

    ASSERT_TRUE(RunUntil([this] { return DebugLines("CHECK FAILED LOAD") == 1; }));
    // The check is due 2 seconds after the first failure. The tiny allowance covers rounding, and
    // the upper bound allows two frames of a sixtieth of a second.
    EXPECT_GE(Time::realtimeAsDouble() - rewardedFailedAt, 2.0 - 1e-6);
    EXPECT_LT(Time::realtimeAsDouble() - rewardedFailedAt, 2.0 + 2.0 / 60);
    EXPECT_FALSE(ADsMediation::_rewardedFailed);
    EXPECT_FALSE(ADsMediation::_interstitialFailed);
    // Gives the retried loads a frame in which to fail again, so each kind has one line from the
    // first attempt and one from the retry.
    Frames(1);
    EXPECT_EQ(DebugLines("REW FAILED ! 00000000000000b2", true), 2);
    EXPECT_EQ(DebugLines("Interst FAILED 00000000000000a1", true), 2);
}

TEST_F(ADsTest, BannerShowsOnceTheSdkIsReadyAndCountsItsLoads) {
    StartAds(true);
    EXPECT_TRUE(ADs::HasBanner());
    EXPECT_TRUE(network->IsBannerVisible("00000000000000c3"));
    EXPECT_EQ(network->bannerPosition("00000000000000c3"), AdNetwork::BannerPosition::BottomCenter);
    ASSERT_EQ(Named(events, "AdImpression").size(), 1u);
    // The first loaded banner reports 1. No other advert has been shown, so this is the single
    // impression so far.
    EXPECT_EQ(Named(events, "AdImpression")[0].parameters->at("counter").asText(), "1");
    EXPECT_EQ(Named(metrics, "video_ads_watch").size(), 1u);
    EXPECT_EQ(DebugLines("INIT AD SDK COMPLETED >> ", true), 1);
    EXPECT_TRUE(network->hasUserConsent());

    ADs::Init(ADType::Interstitial, false);  // the first set-up stays in force
    // With true the banner is taken out of the network as well, which the two checks below tell
    // apart from merely hiding it.
    ADs::HideBanner(true);
    EXPECT_FALSE(ADs::HasBanner());
    EXPECT_FALSE(network->HasBanner("00000000000000c3"));
}

}  // namespace
