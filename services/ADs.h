#pragma once
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "services/ADType.h"

// The advert facade the game calls: when an interstitial may show (pacing by remote
// settings), rewarded results back to the caller, impressions counted and reported, and
// two events around every full-screen advert (the game mutes sound and vibration between).
class ADs {
public:
    // The facade keeps no state of its own; the instance exists for callers that want one.
    static ADs& Instance();

    static void Init(ADType adType, bool showBannerAuto);
    static void Cache(ADType) {}
    static bool HasInterstitial();
    static bool ShowInterstitial();
    // Always true in a development build.
    static bool HasRewardedVideo();
    // False when none is ready. `_rewEvent` runs once the advert closes after its reward
    // was granted; a development build grants at once without an advert.
    static bool ShowRewardedVideo(std::function<void(int)> _rewEvent);
    static bool ShowBanner(bool top);
    static void HideBanner(bool top);
    static bool HasBanner();
    // The paced interstitial after a level.
    static bool ShowInterstitialAuto();
    // An interstitial only if `seconds` of unscaled clock passed since the last one.
    static bool ShowInterstitialInterval(int seconds);

    // Notifications from ADsMediation.
    static void onBannerLoaded(const std::string& adSource);
    static void onInterstitialCompleted(const std::string& adSource);
    static void onRewardedCompleted(const std::string& adSource);
    static void onRewardedClosed(const std::string& adSource, int value);
    static void onRewardedShown();
    static void onRewardedHidden();
    static void onInterstitialShown();
    static void onInterstitialHidden();

    // Raised with true for a rewarded advert, false for an interstitial.
    static Event<bool>& AdShown() { return _AdShown; }
    static Event<bool>& AdHidden() { return _AdHidden; }

    // Development builds show no rewarded adverts: rewards are granted at once.
    static void SetDevelopmentBuild(bool development) { _developmentBuild = development; }
    static bool IsDevelopmentBuild() { return _developmentBuild; }

    // Back to a fresh process's state (tests start a fresh engine each).
    static void Reset();

    static inline bool _initialized = false;
    static inline std::function<void(int)> _RewardedCompleted;

private:
    static inline Event<bool> _AdShown;
    static inline Event<bool> _AdHidden;
    static inline bool _developmentBuild = false;
};
