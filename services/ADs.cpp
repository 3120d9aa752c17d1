/*
 * Decides when a full-screen advert may run and leaves the showing to ADsMediation, whose
 * notifications come back through the on... methods. ShowInterstitialAuto picks an interval from
 * the occasion counter and the remote settings, and ShowInterstitialInterval checks it against the
 * last show time, a temp var in Stats. onRewardedCompleted writes the same temp var, so a rewarded
 * video also holds back the next interstitial. A reward action is stored when its video is
 * requested and run from onRewardedClosed.
 */
#include "services/ADs.h"

#include <limits>

#include "platform/core/Mathf.h"
#include "platform/time/Time.h"
#include "progress/Stats.h"
#include "services/ADsMediation.h"
#include "services/Analytics.h"
#include "services/MetricsReporter.h"
#include "ui/UIProc.h"

namespace {
void DebugLine(const std::string& line) {
    if (UIProc* ui = UIProc::Instance()) ui->DebugOut(line);
}

// The interval rule counts whole seconds of the unscaled clock.
int NowSeconds() { return static_cast<int>(Time::unscaledTime()); }

// Temp var shared by the interval check and onRewardedCompleted. It lives in Stats, so
// ADs::Reset() leaves it in place.
constexpr const char* kLastInterstitialTime = "last_show_interstitial_time";
// Seconds between interstitials when the remote settings give none, or one below 0.
constexpr int kDefaultIntervalSeconds = 38;
constexpr int kMaxSeconds = std::numeric_limits<int>::max();
}  // namespace

ADs& ADs::Instance() {
    static ADs instance;
    return instance;
}

void ADs::Reset() {
    _initialized = false;
    _RewardedCompleted = nullptr;
    _AdShown.Clear();
    _AdHidden.Clear();
    _developmentBuild = false;
    ADsMediation::Reset();
}

// The run-once check sits in ADsMediation::Init: a second call with other arguments changes
// nothing there.
void ADs::Init(ADType adType, bool showBannerAuto) {
    _initialized = true;
    ADsMediation::Init(adType, showBannerAuto);
}

bool ADs::HasInterstitial() { return ADsMediation::HasInterstitial(); }

bool ADs::ShowInterstitial() { return ADsMediation::ShowInterstitial(); }

bool ADs::HasRewardedVideo() { return _developmentBuild || ADsMediation::HasRewardedVideo(); }

bool ADs::ShowRewardedVideo(std::function<void(int)> _rewEvent) {
    if (!HasRewardedVideo()) return false;
    // Stored before the show because the reward arrives later, through onRewardedClosed. A
    // development build runs it right here with 0, the same value ADsMediation passes on, and
    // raises neither AdShown nor AdHidden.
    _RewardedCompleted = _rewEvent;
    if (_developmentBuild) {
        if (_rewEvent) _rewEvent(0);
        return true;
    }
    return ADsMediation::ShowRewardedVideo();
}

bool ADs::ShowBanner(bool top) {
    ADsMediation::ShowBanner(top);
    return true;
}

void ADs::HideBanner(bool) { ADsMediation::HideBanner(false); }

bool ADs::HasBanner() { return ADsMediation::HasBanner(); }

// With the defaults -1 and 2, the calls at counter 0 and 1 show nothing and the call at 2 is the
// first to reach the interval check. The counter reads from 0, so -1 matches no call.
bool ADs::ShowInterstitialAuto() {
    Stats& stats = Stats::Instance();
    const int c = stats.adCounter();
    bool result = false;
    if (c == stats.GetRemoteInt("ad_interstitial_show_at_level", -1)) {
        // The forced occasion ignores the interval and leaves its clock alone.
        result = ShowInterstitial();
        Analytics::SendEvent("SHOW_INTERSTITIAL", "has", result ? 1 : 0);
    } else if (c >= stats.GetRemoteInt("ad_interstitial_start_at", 2)) {
        const int day = stats.DaysFromStart();
        // The day's own key wins, then the "day_x" key, then 38. On day 3 with only "day_x" set to
        // 60 the interval is 60; a negative value under "day3" also gives 60.
        const int fallback =
            stats.GetRemoteInt("ad_interstitial_interval_day_x", kDefaultIntervalSeconds, 0, kMaxSeconds);
        const int seconds =
            stats.GetRemoteInt("ad_interstitial_interval_day" + std::to_string(day), fallback, 0, kMaxSeconds);
        result = ShowInterstitialInterval(seconds);
    }
    // Every call counts as an occasion, shown or not.
    stats.SetAdCounter(Mathf::SaturatingAdd(c, 1));
    return result;
}

bool ADs::ShowInterstitialInterval(int seconds) {
    Stats& stats = Stats::Instance();
    // A negative interval would show an interstitial at every occasion: it is a mistake, not "no pacing".
    if (seconds < 0) seconds = kDefaultIntervalSeconds;
    // 64 bits: neither a huge interval nor a last time far ahead can overflow the difference.
    const long long now = NowSeconds();
    // Without a stored time the last show is taken to be exactly one interval ago, so the first
    // try passes: at second 10 with interval 38, last is -28 and the difference is 38. After a
    // show at 10, second 47 is refused and 48 passes.
    const long long last = stats.GetTempVarInt(kLastInterstitialTime, static_cast<int>(now - seconds));
    // Returns before the event is sent: an occasion refused by pacing is not reported, while one
    // with no advert ready is reported with "has" 0.
    if (now - last < seconds) return false;
    const bool result = ShowInterstitial();
    // The clock restarts after a successful request only, so a missing advert can be tried again
    // at the next occasion.
    if (result) stats.SetTempVar(kLastInterstitialTime, static_cast<int>(now));
    Analytics::SendEvent("SHOW_INTERSTITIAL", "has", result ? 1 : 0);
    return result;
}

// The count is kept in the store, so "counter" is a running total across launches, one more for
// each load notification.
void ADs::onBannerLoaded(const std::string&) {
    DebugLine("onBannerLoaded");
    const int n = Stats::Instance().ParamIncInt("ad_impr_banner", 1);
    Analytics::SendEvent("AdImpression", "ad_type", "banner", "counter", n);
    MetricsReporter::SendEvent("video_ads_watch", "ad_type", "banner");
}

void ADs::onInterstitialCompleted(const std::string&) {
    DebugLine("onInterstitialCompleted");
    const int n = Stats::Instance().ParamIncInt("ad_impr_interstitial", 1);
    Analytics::SendEvent("AdImpression", "ad_type", "interstitial", "counter", n);
    MetricsReporter::SendEvent("video_ads_watch", "ad_type", "interstitial");
}

// Runs when the reward is granted, before the video closes. The stored time may lie ahead of the
// clock: a reward at second 100 with a plus of 20 stores 120, so an interval of 38 next passes at
// 158.
void ADs::onRewardedCompleted(const std::string&) {
    DebugLine("onRewardedCompleted");
    Stats& stats = Stats::Instance();
    const int n = stats.ParamIncInt("ad_impr_rewarded", 1);
    Analytics::SendEvent("AdImpression", "ad_type", "rewarded", "counter", n);
    // A rewarded advert restarts the interstitial interval.
    if (stats.GetRemoteBool("ad_interstitial_rewarded_interval", true))
        stats.SetTempVar(kLastInterstitialTime,
                         Mathf::SaturatingAdd(NowSeconds(), stats.GetRemoteInt("ad_interstitial_rewarded_interval_plus",
                                                                               0, 0, kMaxSeconds)));
}

// ADsMediation calls this ahead of onRewardedHidden, so the action runs before AdHidden is raised.
void ADs::onRewardedClosed(const std::string&, int value) {
    DebugLine("onRewardedClosed");
    // A copy runs: the action may replace _RewardedCompleted by offering another advert.
    std::function<void(int)> reward = _RewardedCompleted;
    if (reward) reward(value);
}

void ADs::onRewardedShown() { _AdShown.Invoke(true); }
void ADs::onRewardedHidden() { _AdHidden.Invoke(true); }
void ADs::onInterstitialShown() { _AdShown.Invoke(false); }
void ADs::onInterstitialHidden() { _AdHidden.Invoke(false); }
