/*
 * Runs the load, show and reload cycle of the adverts. Init copies the ad unit ids and subscribes
 * the handlers, OnSdkInitialized requests the first loads, and a hidden advert or a failed display
 * requests the next one. A failed load sets a flag and schedules CheckFailed, which asks again.
 * The state is static, so handlers and callers share it without an instance. Impressions, rewards
 * and the shown and hidden moments are passed on to ADs.
 */
#include "services/ADsMediation.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/sdk/AdNetwork.h"
#include "progress/CoreConfig.h"
#include "services/ADs.h"
#include "services/TimerCall.h"
#include "ui/UIProc.h"

namespace {
// Looked up at each use, so no pointer outlives a replaced engine. Null without an engine or ad
// network; the has and show calls for full-screen adverts then answer false.
AdNetwork* Sdk() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSubsystem<AdNetwork>() : nullptr;
}

void DebugLine(const std::string& line) {
    if (UIProc* ui = UIProc::Instance()) ui->DebugOut(line);
}

// All matches each kind and None matches none of them, so Init with None requests nothing once the
// SDK is ready.
bool Wants(ADType requested, ADType kind) { return requested == ADType::All || requested == kind; }

constexpr float kRetrySeconds = 2.0f;
}  // namespace

// Clearing the failure flags also means that a CheckFailed still pending from before finds nothing
// to retry.
void ADsMediation::Reset() {
    _initialized = false;
    _initializedCore = false;
    _adTypes = ADType::All;
    _rewardedFinished = false;
    _bannerCreated = false;
    _showBanneAuto = true;
    _rewardedFailed = false;
    _interstitialFailed = false;
    _interstitialAdUnitId.clear();
    _rewardedAdUnitId.clear();
    _bannerAdUnitId.clear();
}

void ADsMediation::Init(ADType adType, bool showBannerAuto) {
    // A second pass would subscribe every handler again. The flag is set even when the engine has
    // no ad network, so a later call does not try again until Reset().
    if (_initialized) return;
    _adTypes = adType;
    _initialized = true;
    _showBanneAuto = showBannerAuto;
    const CoreConfig::Settings& build = CoreConfig::Current();
    // The ids must be in place before the SDK reports ready, because OnSdkInitialized loads with
    // them at once.
    _interstitialAdUnitId = build.interstitialAdUnitId;
    _rewardedAdUnitId = build.rewardedAdUnitId;
    _bannerAdUnitId = build.bannerAdUnitId;

    AdNetwork* sdk = Sdk();
    if (!sdk) {
        Debug::LogWarning("ADsMediation: this engine has no ad network; no adverts will show");
        return;
    }
    // Subscribed ahead of InitializeSdk, so the ready notification is heard even if it is raised
    // during that call.
    sdk->OnSdkInitialized.Subscribe(&ADsMediation::OnSdkInitialized);
    sdk->SetSdkKey(build.adSdkKey);
    sdk->InitializeSdk();

    sdk->OnInterstitialLoaded.Subscribe(&ADsMediation::OnInterstitialLoaded);
    sdk->OnInterstitialLoadFailed.Subscribe(&ADsMediation::OnInterstitialLoadFailed);
    sdk->OnInterstitialDisplayed.Subscribe(&ADsMediation::OnInterstitialDisplayed);
    sdk->OnInterstitialDisplayFailed.Subscribe(&ADsMediation::OnInterstitialDisplayFailed);
    sdk->OnInterstitialHidden.Subscribe(&ADsMediation::OnInterstitialHidden);
    sdk->OnRewardedAdLoaded.Subscribe(&ADsMediation::OnRewardedLoaded);
    sdk->OnRewardedAdLoadFailed.Subscribe(&ADsMediation::OnRewardedLoadFailed);
    sdk->OnRewardedAdDisplayed.Subscribe(&ADsMediation::OnRewardedDisplayed);
    sdk->OnRewardedAdDisplayFailed.Subscribe(&ADsMediation::OnRewardedDisplayFailed);
    sdk->OnRewardedAdReceivedReward.Subscribe(&ADsMediation::OnRewardReceived);
    sdk->OnRewardedAdHidden.Subscribe(&ADsMediation::OnRewardedHidden);
    sdk->OnBannerLoaded.Subscribe(&ADsMediation::OnBannerLoaded);
    sdk->OnBannerLoadFailed.Subscribe(&ADsMediation::OnBannerLoadFailed);
}

void ADsMediation::LoadInterstitial() {
    if (AdNetwork* sdk = Sdk()) sdk->LoadInterstitial(_interstitialAdUnitId);
}

void ADsMediation::LoadRewarded() {
    if (AdNetwork* sdk = Sdk()) sdk->LoadRewardedAd(_rewardedAdUnitId);
}

// Requests a load for the two full-screen kinds; All, Banner and None do nothing here.
void ADsMediation::Cache(ADType adType) {
    if (adType == ADType::Rewarded) LoadRewarded();
    if (adType == ADType::Interstitial) LoadInterstitial();
}

bool ADsMediation::HasInterstitial() {
    AdNetwork* sdk = Sdk();
    return sdk && sdk->IsInterstitialReady(_interstitialAdUnitId);
}

// True means the show was requested; the display can still fail. ADs starts its interval on this
// result, while the impression is counted in OnInterstitialDisplayed.
bool ADsMediation::ShowInterstitial() {
    if (!HasInterstitial()) return false;
    Sdk()->ShowInterstitial(_interstitialAdUnitId);
    return true;
}

bool ADsMediation::HasRewardedVideo() {
    AdNetwork* sdk = Sdk();
    return sdk && sdk->IsRewardedAdReady(_rewardedAdUnitId);
}

bool ADsMediation::ShowRewardedVideo() {
    // Cleared before each show, so a reward left from an earlier video cannot pay out when this
    // one closes.
    _rewardedFinished = false;
    if (!HasRewardedVideo()) return false;
    Sdk()->ShowRewardedAd(_rewardedAdUnitId);
    return true;
}

// `top` counts only at creation: to move an existing banner, call HideBanner first. Before the SDK
// is ready the call creates nothing, though it still returns true.
bool ADsMediation::ShowBanner(bool top) {
    AdNetwork* sdk = Sdk();
    if (!_bannerCreated && _initializedCore && sdk) {
        _bannerCreated = true;
        sdk->CreateBanner(_bannerAdUnitId, top ? AdNetwork::BannerPosition::TopCenter : AdNetwork::BannerPosition::BottomCenter);
        sdk->ShowBanner(_bannerAdUnitId);
    }
    return true;
}

// Destroys the banner as well as hiding it, so the next ShowBanner creates a new one and may place
// it elsewhere.
void ADsMediation::HideBanner(bool) {
    _bannerCreated = false;
    if (AdNetwork* sdk = Sdk()) {
        sdk->HideBanner(_bannerAdUnitId);
        sdk->DestroyBanner(_bannerAdUnitId);
    }
}

// One check serves both kinds. If the interstitial fails at 0 s and the rewarded video at 1 s, the
// check at 2 s retries both and the one at 3 s acts only on a failure reported since. Each flag is
// cleared before its load, so a failure during that load is kept for the next check.
void ADsMediation::CheckFailed() {
    DebugLine("CHECK FAILED LOAD");
    if (_interstitialFailed) {
        _interstitialFailed = false;
        LoadInterstitial();
    }
    if (_rewardedFailed) {
        _rewardedFailed = false;
        LoadRewarded();
    }
}

void ADsMediation::OnSdkInitialized(const std::string& configuration) {
    DebugLine("INIT AD SDK COMPLETED >> " + configuration);
    // Set before ShowBanner below, which creates nothing while this is false.
    _initializedCore = true;
    if (AdNetwork* sdk = Sdk()) sdk->SetHasUserConsent(true);
    if (Wants(_adTypes, ADType::Rewarded)) LoadRewarded();
    if (Wants(_adTypes, ADType::Interstitial)) LoadInterstitial();
    if (_showBanneAuto && Wants(_adTypes, ADType::Banner)) ShowBanner(false);
}

void ADsMediation::OnInterstitialLoaded(const std::string& adUnitId) { DebugLine("Interst Loaded " + adUnitId); }

// Each failure schedules its own check, so retries go on for as long as loads keep failing.
void ADsMediation::OnInterstitialLoadFailed(const std::string& adUnitId, int errorCode) {
    DebugLine("Interst FAILED " + adUnitId + " >err: " + std::to_string(errorCode));
    _interstitialFailed = true;
    TimerCall::RunLater(&ADsMediation::CheckFailed, kRetrySeconds);
}

// The impression is counted before AdShown is raised. The next interstitial is requested while
// this one is on screen, and again when it is hidden.
void ADsMediation::OnInterstitialDisplayed(const std::string& adUnitId) {
    DebugLine("Interst Show Success " + adUnitId);
    ADs::onInterstitialCompleted(adUnitId);
    ADs::onInterstitialShown();
    LoadInterstitial();
}

// Raises neither AdShown nor AdHidden, and asks for a replacement at once, without the retry
// delay.
void ADsMediation::OnInterstitialDisplayFailed(const std::string& adUnitId, int errorCode) {
    DebugLine("Interst fail Display! " + adUnitId + " >err: " + std::to_string(errorCode));
    LoadInterstitial();
}

void ADsMediation::OnInterstitialHidden(const std::string& adUnitId) {
    DebugLine("Interst Dismissed !! [!]" + adUnitId);
    ADs::onInterstitialHidden();
    LoadInterstitial();
}

void ADsMediation::OnRewardedLoaded(const std::string& adUnitId) { DebugLine("REW Loaded " + adUnitId); }

void ADsMediation::OnRewardedLoadFailed(const std::string& adUnitId, int errorCode) {
    DebugLine("REW FAILED ! " + adUnitId + " >err: " + std::to_string(errorCode));
    _rewardedFailed = true;
    TimerCall::RunLater(&ADsMediation::CheckFailed, kRetrySeconds);
}

// Unlike an interstitial, a rewarded video is not counted here: that waits for OnRewardReceived.
void ADsMediation::OnRewardedDisplayed(const std::string& adUnitId) {
    DebugLine("REW SHOWN " + adUnitId);
    ADs::onRewardedShown();
}

// Only marks the video as paid and counts it; the caller's action waits for the close. Label and
// amount go to the debug line and no further.
void ADsMediation::OnRewardReceived(const std::string& adUnitId, const std::string& label, int amount) {
    DebugLine("REW " + adUnitId + " > " + std::to_string(amount) + " " + label);
    _rewardedFinished = true;
    ADs::onRewardedCompleted(adUnitId);
}

void ADsMediation::OnRewardedHidden(const std::string& adUnitId) {
    DebugLine("REW Closed " + adUnitId);
    // A video closed early skips the reward but still raises AdHidden and loads the next one, so
    // whatever was muted at AdShown can be restored.
    if (_rewardedFinished) {
        ADs::onRewardedClosed(adUnitId, 0);
        _rewardedFinished = false;
    }
    ADs::onRewardedHidden();
    LoadRewarded();
}

// The stored reward action does not run, and the next successful request replaces it.
void ADsMediation::OnRewardedDisplayFailed(const std::string& adUnitId, int) {
    DebugLine("FAILED TO DISPLAY " + adUnitId);
    LoadRewarded();
}

void ADsMediation::OnBannerLoaded(const std::string& adUnitId) { ADs::onBannerLoaded(adUnitId); }

// Sets no retry flag: CheckFailed covers the interstitial and the rewarded video.
void ADsMediation::OnBannerLoadFailed(const std::string& adUnitId, int errorCode) {
    DebugLine("Banner FAILED " + adUnitId + " >err: " + std::to_string(errorCode));
}
