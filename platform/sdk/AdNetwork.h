#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Event.h"
#include "platform/sdk/AdNetworkSettings.h"
#include "platform/sdk/AdPresenter.h"

// The ad-mediation SDK, simulated: interstitials, rewarded videos and banners by ad unit
// id. Answers arrive as notifications, never inside the call that caused them: they are
// delivered on the main thread from the frame's subsystem update, on the unscaled clock,
// so a paused game still sees its adverts load and close. Its randomness (fill, latency,
// failures) comes from its own seeded source, so adverts never shift the game's Random.
class AdNetwork : public EngineSubsystem {
public:
    enum class BannerPosition { TopCenter, BottomCenter };

    // Error codes of the network's own making; fills and display failures use the settings' codes.
    static constexpr int kErrorNotInitialized = -5601;
    static constexpr int kErrorFullscreenShowing = -23;
    static constexpr int kErrorNotReady = -24;

    AdNetwork(AdNetworkSettings settings, std::unique_ptr<AdPresenter> presenter);
    ~AdNetwork() override;

    // The key is kept for the (simulated) server and never logged or written.
    void SetSdkKey(const std::string& key) { sdkKey_ = key; }
    bool hasSdkKey() const { return !sdkKey_.empty(); }
    void InitializeSdk();
    bool isInitialized() const { return initialized_; }
    void SetHasUserConsent(bool consent) { consent_ = consent; }
    bool hasUserConsent() const { return consent_; }

    void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const { return IsReady(AdFormat::Interstitial, adUnitId); }
    void ShowInterstitial(const std::string& adUnitId) { Show(AdFormat::Interstitial, adUnitId); }
    void LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const { return IsReady(AdFormat::Rewarded, adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId) { Show(AdFormat::Rewarded, adUnitId); }

    // A created banner loads at once and, when it fills, shows while it is shown.
    void CreateBanner(const std::string& adUnitId, BannerPosition position);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    void DestroyBanner(const std::string& adUnitId);
    bool IsBannerVisible(const std::string& adUnitId) const;  // created, shown and filled
    bool HasBanner(const std::string& adUnitId) const;
    BannerPosition bannerPosition(const std::string& adUnitId) const;

    // A full-screen advert is on the screen.
    bool isShowingFullscreen() const { return showing_.active; }
    AdPresenter& presenter() { return *presenter_; }

    // The banner's height on a screen, as the mediation SDKs size it: 90 dp on a tablet (a
    // screen at least 720 dp high and 7 inches or more across), else 50 dp; a dp is dpi / 160
    // pixels, rounded half to even. The game's banner cover makes its strip the same height.
    static int BannerHeightDp(int screenWidth, int screenHeight, float dpi);
    static int BannerHeightPixels(int screenWidth, int screenHeight, float dpi);

    // Notifications (ad unit id first). The initialised one carries a configuration text.
    Event<const std::string&> OnSdkInitialized;
    Event<const std::string&> OnInterstitialLoaded;
    Event<const std::string&, int> OnInterstitialLoadFailed;
    Event<const std::string&> OnInterstitialDisplayed;
    Event<const std::string&, int> OnInterstitialDisplayFailed;
    Event<const std::string&> OnInterstitialHidden;
    Event<const std::string&> OnRewardedAdLoaded;
    Event<const std::string&, int> OnRewardedAdLoadFailed;
    Event<const std::string&> OnRewardedAdDisplayed;
    Event<const std::string&, int> OnRewardedAdDisplayFailed;
    Event<const std::string&, const std::string&, int> OnRewardedAdReceivedReward;  // label, amount
    Event<const std::string&> OnRewardedAdHidden;
    Event<const std::string&> OnBannerLoaded;
    Event<const std::string&, int> OnBannerLoadFailed;

    const AdNetworkSettings& settings() const { return settings_; }

    void Update(float deltaTime) override;

private:
    struct Unit {
        bool loading = false;
        bool ready = false;
    };
    struct Banner {
        BannerPosition position = BannerPosition::BottomCenter;
        bool shown = false;
        bool filled = false;
        uint64_t generation = 0;  // answers meant for a destroyed banner are dropped
    };
    struct Showing {
        bool active = false;
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        double startedAt = 0;
        bool rewarded = false;
    };

    static double Now();
    void Queue(double delaySeconds, std::function<void()> notify);
    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId);
    void LoadBanner(const std::string& adUnitId, double delaySeconds);
    std::map<std::string, Unit>& Units(AdFormat format) { return format == AdFormat::Rewarded ? rewarded_ : interstitials_; }
    double Uniform01();
    bool Roll(float chance) { return Uniform01() < chance; }
    int PickCode(const std::vector<int>& codes);
    float LoadLatency();

    AdNetworkSettings settings_;
    std::unique_ptr<AdPresenter> presenter_;
    std::mt19937 rng_;
    std::string sdkKey_;
    bool initialized_ = false;
    bool initializing_ = false;
    bool consent_ = false;
    std::map<std::string, Unit> interstitials_, rewarded_;
    std::map<std::string, Banner> banners_;
    uint64_t bannerGenerations_ = 0;
    Showing showing_;
    // Due notifications by (unscaled due time, order of queuing).
    std::map<std::pair<double, uint64_t>, std::function<void()>> pending_;
    uint64_t nextOrder_ = 0;
};
