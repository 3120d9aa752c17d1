/*
 * Drives the simulated ad network through headless frames and compares its notifications, in
 * order, with expected text. The fixture starts with zero latencies; a test adjusts the settings,
 * then Make adds the network to the engine and subscribes to its events, and Ready also starts the
 * SDK. Answers arrive on a later frame, so requests are followed by frame steps before Log is
 * read. Two tests build engines of their own to compare runs, and the last ones parse settings
 * JSON with no engine.
 */
#include <fstream>
#include <sstream>

#include "platform/core/Random.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/HeadlessAdPresenter.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Every notification of the network as one line: "loaded:i1", "failed:i1:204", ...
class AdNetworkTest : public EngineTest {
protected:
    // Without latency a frame or two brings an answer. The early close at 0.5 s lies inside both
    // advert lengths.
    AdNetworkTest() {
        settings.initLatencySeconds = 0;
        settings.loadLatencyMinSeconds = 0;
        settings.loadLatencyMaxSeconds = 0;
        settings.interstitialLengthSeconds = 1;
        settings.rewardedLengthSeconds = 2;
        settings.closeEarlyAfterSeconds = 0.5f;
    }
    // Takes the settings as they stand now, so a test changes them before this call. The engine
    // owns the network; net only points at it.
    AdNetwork& Make() {
        net = engine.AddSubsystem(std::make_unique<AdNetwork>(
            settings, std::make_unique<HeadlessAdPresenter>(settings.closeEarly, settings.closeEarlyAfterSeconds)));
        net->OnSdkInitialized.Subscribe([this](const std::string&) { log.push_back("init"); });
        net->OnInterstitialLoaded.Subscribe([this](const std::string& id) { log.push_back("loaded:" + id); });
        net->OnInterstitialLoadFailed.Subscribe([this](const std::string& id, int c) { Note("failed:" + id, c); });
        net->OnInterstitialDisplayed.Subscribe([this](const std::string& id) { log.push_back("shown:" + id); });
        net->OnInterstitialDisplayFailed.Subscribe([this](const std::string& id, int c) { Note("notshown:" + id, c); });
        net->OnInterstitialHidden.Subscribe([this](const std::string& id) { log.push_back("hidden:" + id); });
        // Rewarded adverts log the same words as interstitials, so only the id tells the two
        // apart: hence i1 and r1 in the tests.
        net->OnRewardedAdLoaded.Subscribe([this](const std::string& id) { log.push_back("loaded:" + id); });
        net->OnRewardedAdLoadFailed.Subscribe([this](const std::string& id, int c) { Note("failed:" + id, c); });
        net->OnRewardedAdDisplayed.Subscribe([this](const std::string& id) { log.push_back("shown:" + id); });
        net->OnRewardedAdDisplayFailed.Subscribe([this](const std::string& id, int c) { Note("notshown:" + id, c); });
        net->OnRewardedAdReceivedReward.Subscribe(
            [this](const std::string& id, const std::string& label, int n) { log.push_back("reward:" + id + ":" + label + ":" + std::to_string(n)); });
        net->OnRewardedAdHidden.Subscribe([this](const std::string& id) { log.push_back("hidden:" + id); });
        net->OnBannerLoaded.Subscribe([this](const std::string& id) { log.push_back("banner:" + id); });
        net->OnBannerLoadFailed.Subscribe([this](const std::string& id, int c) { Note("nobanner:" + id, c); });
        return *net;
    }
    // Relies on initLatencySeconds still being 0, so that one frame makes the SDK ready. Clearing
    // the log keeps the init line out of later comparisons.
    AdNetwork& Ready() {
        Make().InitializeSdk();
        Frames(1);
        log.clear();
        return *net;
    }
    void Note(const std::string& what, int code) { log.push_back(what + ":" + std::to_string(code)); }
    std::string Log() const {
        std::string all;
        for (const std::string& l : log) all += (all.empty() ? "" : " ") + l;
        return all;
    }

    AdNetworkSettings settings;
    AdNetwork* net = nullptr;
    std::vector<std::string> log;
};

TEST_F(AdNetworkTest, AnswersComeLaterOnTheUnscaledClockEvenWhenTheGameIsStopped) {
    settings.initLatencySeconds = 0.5f;
    // Equal bounds leave the latency no random spread, so the load takes exactly 1 s.
    settings.loadLatencyMinSeconds = settings.loadLatencyMaxSeconds = 1.0f;
    Time::SetTimeScale(0);
    AdNetwork& n = Make();
    n.LoadInterstitial("i1");
    n.InitializeSdk();
    EXPECT_EQ(Log(), "") << "nothing is answered inside a call";
    Frames(1);
    EXPECT_EQ(Log(), "failed:i1:-5601") << "a load before the SDK is ready fails";
    // At 60 frames a second, 1 + 28 = 29 frames are about 0.483 s, short of the 0.5 s latency; two
    // more make 31, about 0.517 s. Stopping a frame away from the limit on either side keeps
    // rounding in the summed times from deciding the result.
    Frames(28);
    EXPECT_FALSE(n.isInitialized());
    Frames(2);
    EXPECT_TRUE(n.isInitialized());
    log.clear();
    n.LoadInterstitial("i1");
    n.LoadInterstitial("i1");  // the first load is still running: no second answer
    // 59 frames are about 0.983 s of the 1 s load, and 61 are about 1.017 s.
    Frames(59);
    EXPECT_EQ(Log(), "");
    Frames(2);
    EXPECT_EQ(Log(), "loaded:i1");
    EXPECT_TRUE(n.IsInterstitialReady("i1"));
}

TEST_F(AdNetworkTest, RewardOnlyForAnAdvertWatchedToItsEnd) {
    for (bool closeEarly : {false, true}) {
        SCOPED_TRACE(closeEarly ? "closed early" : "watched");
        // The presenter is given closeEarly when it is constructed, so each pass builds a new
        // network on a new engine.
        Engine fresh;
        FrameLoop freshLoop(fresh);
        settings.closeEarly = closeEarly;
        net = nullptr;
        log.clear();
        AdNetwork& n = *fresh.AddSubsystem(std::make_unique<AdNetwork>(
            settings, std::make_unique<HeadlessAdPresenter>(settings.closeEarly, settings.closeEarlyAfterSeconds)));
        n.OnRewardedAdDisplayed.Subscribe([this](const std::string&) { log.push_back("shown"); });
        n.OnRewardedAdReceivedReward.Subscribe([this](const std::string&, const std::string&, int) { log.push_back("reward"); });
        n.OnRewardedAdHidden.Subscribe([this](const std::string&) { log.push_back("hidden"); });
        n.InitializeSdk();
        freshLoop.StepHeadless(1);
        n.LoadRewardedAd("r1");
        freshLoop.StepHeadless(1);
        n.ShowRewardedAd("r1");
        EXPECT_TRUE(n.isShowingFullscreen());
        // The early close comes at 0.5 s, about frame 30, so that pass has already logged hidden.
        // The watched advert runs to about frame 120, which the next two frames reach.
        freshLoop.StepHeadless(119);  // 2 s less a frame
        EXPECT_EQ(Log(), closeEarly ? "shown hidden" : "shown");
        freshLoop.StepHeadless(2);
        EXPECT_EQ(Log(), closeEarly ? "shown hidden" : "shown reward hidden");
        EXPECT_FALSE(n.isShowingFullscreen());
        EXPECT_FALSE(n.IsRewardedAdReady("r1")) << "an advert is shown once";
    }
}

// i1 was never loaded and gets -24 even with a failure rate of 1, so the missing advert is noticed
// before the simulated failure applies. r1 is loaded, fails with the configured -77 and is used up
// all the same.
TEST_F(AdNetworkTest, ShowingWhatIsNotThereFailsToDisplay) {
    settings.displayFailureRate = 1;
    settings.displayErrorCodes = {-77};
    AdNetwork& n = Ready();
    n.ShowInterstitial("i1");
    n.LoadRewardedAd("r1");
    Frames(2);
    n.ShowRewardedAd("r1");
    Frames(1);
    EXPECT_EQ(Log(), "notshown:i1:-24 loaded:r1 notshown:r1:-77");
    EXPECT_FALSE(n.IsRewardedAdReady("r1"));
    EXPECT_FALSE(n.isShowingFullscreen());
}

TEST_F(AdNetworkTest, OneFullScreenAdvertAtATime) {
    AdNetwork& n = Ready();
    n.LoadInterstitial("i1");
    n.LoadRewardedAd("r1");
    Frames(1);
    // i1 holds the screen as soon as it is shown, so r1, asked for in the same frame, is turned
    // down with -23 although it is loaded.
    n.ShowInterstitial("i1");
    n.ShowRewardedAd("r1");
    Frames(1);
    EXPECT_EQ(Log(), "loaded:i1 loaded:r1 shown:i1 notshown:r1:-23");
}

TEST_F(AdNetworkTest, SameSeedSameAnswersAndTheGameRandomIsUntouched) {
    settings.fillRate = 0.5f;
    // One-digit codes make an answer one character, a digit or '+', so the string's length counts
    // the answers: 40 for 40 requests.
    settings.loadErrorCodes = {1, 2, 3};
    settings.loadLatencyMaxSeconds = 0.5f;
    Random::InitState(99);
    // Compared again at the end: the network's own random choices must not advance the generator
    // the game uses.
    const Random::State before = Random::GetState();
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        Engine fresh;
        FrameLoop freshLoop(fresh);
        AdNetwork& n = *fresh.AddSubsystem(std::make_unique<AdNetwork>(settings, std::make_unique<HeadlessAdPresenter>(false, 0)));
        std::string answers;
        n.OnInterstitialLoaded.Subscribe([&](const std::string&) { answers += "+"; });
        n.OnInterstitialLoadFailed.Subscribe([&](const std::string&, int code) { answers += std::to_string(code); });
        n.InitializeSdk();
        freshLoop.StepHeadless(1);
        for (int i = 0; i < 40; ++i) {
            n.LoadInterstitial("i" + std::to_string(i));
            // 31 frames outlast the longest latency, 0.5 s or 30 frames, so a request is answered
            // before the next one is made.
            freshLoop.StepHeadless(31);
        }
        runs.push_back(answers);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0].size(), 40u);
    EXPECT_NE(runs[0].find('+'), std::string::npos);
    EXPECT_NE(runs[0].find_first_of("123"), std::string::npos);
    EXPECT_EQ(Random::GetState(), before);
}

TEST_F(AdNetworkTest, BannerLoadsRefreshesAndStopsWhenDestroyed) {
    settings.loadLatencyMinSeconds = settings.loadLatencyMaxSeconds = 0.5f;
    settings.bannerRefreshSeconds = 1;
    AdNetwork& n = Ready();
    n.CreateBanner("b1", AdNetwork::BannerPosition::TopCenter);
    n.ShowBanner("b1");
    EXPECT_FALSE(n.IsBannerVisible("b1")) << "nothing to show before it loads";
    Frames(31);
    EXPECT_TRUE(n.IsBannerVisible("b1"));
    EXPECT_EQ(n.bannerPosition("b1"), AdNetwork::BannerPosition::TopCenter);
    n.HideBanner("b1");
    EXPECT_FALSE(n.IsBannerVisible("b1"));
    // A hidden banner goes on refreshing: the first load falls near frame 30 and the next 1 s
    // later, near frame 90, within the 31 + 60 = 91 frames stepped.
    Frames(60);
    EXPECT_EQ(Log(), "banner:b1 banner:b1");
    n.DestroyBanner("b1");
    Frames(180);
    EXPECT_EQ(Log(), "banner:b1 banner:b1");
    EXPECT_FALSE(n.HasBanner("b1"));
}

std::string ReadContent(const std::string& name) {
    // A file that cannot be opened gives an empty string, with no error raised here.
    std::ifstream in(std::string(THRONGWAY_SOURCE_CONTENT_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AdNetworkSettingsTest, TheGamesFileReads) {
    AdNetworkSettings s;
    std::string error;
    ASSERT_TRUE(AdNetworkSettings::Parse(ReadContent("ads_simulation.json"), s, error)) << error;
    EXPECT_LE(s.loadLatencyMinSeconds, s.loadLatencyMaxSeconds);
    EXPECT_GT(s.fillRate, 0.0f);
}

TEST(AdNetworkSettingsTest, BadValuesAreRefusedNamingTheKey) {
    // The second text is only the start of the expected message, usually the path of the offending
    // key. In the latency row the key is known but its bounds are in the wrong order.
    const std::pair<const char*, const char*> cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"fill\": 1}", "/fill: unknown key"},
        {"{\"fill_rate\": 1.5}", "/fill_rate:"},
        {"{\"fill_rate\": \"all\"}", "/fill_rate:"},
        {"{\"load_latency_seconds\": [2, 1]}", "/load_latency_seconds:"},
        {"{\"load_error_codes\": []}", "/load_error_codes:"},
        {"{\"close_early\": \"yes\"}", "/close_early:"},
        {"{\"reward\": {\"label\": \"coins\"}}", "/reward:"},
        {"{\"rewarded_length_seconds\": 0}", "/rewarded_length_seconds:"},
    };
    for (const auto& [text, message] : cases) {
        AdNetworkSettings s;
        s.fillRate = 0.25f;
        std::string error;
        EXPECT_FALSE(AdNetworkSettings::Parse(text, s, error)) << text;
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << " -> " << error;
        EXPECT_FLOAT_EQ(s.fillRate, 0.25f) << "a refused file changes nothing";
    }
}

}  // namespace
