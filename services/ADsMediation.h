#pragma once
#include <string>

#include "services/ADType.h"

// The only code that talks to the ad-mediation SDK: sets it up once, keeps one interstitial
// and one rewarded video loaded, retries failed loads 2 s later (real time), and turns the
// SDK's notifications into calls on ADs. The ad unit ids and the SDK key are settings of
// the build (CoreConfig).
class ADsMediation {
public:
    // Runs once: the first call decides the kinds and the automatic banner.
    static void Init(ADType adType, bool showBannerAuto);
    static void Cache(ADType adType);
    static bool HasInterstitial();
    static bool ShowInterstitial();
    static bool HasRewardedVideo();
    static bool ShowRewardedVideo();
    // Creates and shows the banner when none exists and the SDK is ready; always true.
    static bool ShowBanner(bool top);
    static void HideBanner(bool top);
    static bool HasBanner() { return _bannerCreated; }
    static void CheckFailed();

    // SDK notifications.
    static void OnSdkInitialized(const std::string& configuration);
    static void OnInterstitialLoaded(const std::string& adUnitId);
    static void OnInterstitialLoadFailed(const std::string& adUnitId, int errorCode);
    static void OnInterstitialDisplayed(const std::string& adUnitId);
    static void OnInterstitialDisplayFailed(const std::string& adUnitId, int errorCode);
    static void OnInterstitialHidden(const std::string& adUnitId);
    static void OnRewardedLoaded(const std::string& adUnitId);
    static void OnRewardedLoadFailed(const std::string& adUnitId, int errorCode);
    static void OnRewardedDisplayed(const std::string& adUnitId);
    static void OnRewardedDisplayFailed(const std::string& adUnitId, int errorCode);
    static void OnRewardReceived(const std::string& adUnitId, const std::string& label, int amount);
    static void OnRewardedHidden(const std::string& adUnitId);
    static void OnBannerLoaded(const std::string& adUnitId);
    static void OnBannerLoadFailed(const std::string& adUnitId, int errorCode);

    // Back to a fresh process's state (tests start a fresh engine each).
    static void Reset();

    static inline bool _initialized = false;
    static inline bool _initializedCore = false;  // the SDK said it is ready
    static inline ADType _adTypes = ADType::All;
    static inline bool _rewardedFinished = false;  // the showing rewarded advert paid out
    static inline bool _bannerCreated = false;
    static inline bool _showBanneAuto = true;
    static inline bool _rewardedFailed = false;
    static inline bool _interstitialFailed = false;
    static inline std::string _interstitialAdUnitId;
    static inline std::string _rewardedAdUnitId;
    static inline std::string _bannerAdUnitId;

private:
    static void LoadInterstitial();
    static void LoadRewarded();
};
