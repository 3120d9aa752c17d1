/*
 * Simulates an advert network inside the game: requests draw their outcome from a seeded generator
 * and queue a notification for a later moment on the engine's unscaled clock. Update, meant to run
 * each frame, drives the presenter and sends out the notifications that are due, so no request
 * calls a handler before it returns. Loads and banners need InitializeSdk to have finished, and
 * Show needs a loaded advert. One fullscreen advert can be up at a time, held in showing_, while
 * banners live in their own map.
 */
#include "platform/sdk/AdNetwork.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GuardedCall.h"

// The generator reads the seed from settings_, because the parameter has been moved from;
// settings_ must therefore be declared before rng_.
AdNetwork::AdNetwork(AdNetworkSettings settings, std::unique_ptr<AdPresenter> presenter)
    : settings_(std::move(settings)), presenter_(std::move(presenter)), rng_(settings_.seed) {}

AdNetwork::~AdNetwork() = default;

double AdNetwork::Now() {
    Engine* engine = Engine::CurrentOrNull();
    // Without an engine time stands at zero, so only undelayed notifications come due.
    return engine ? engine->clock().unscaledTime : 0.0;
}

void AdNetwork::Queue(double delaySeconds, std::function<void()> notify) {
    // The key is the due time, then a rising number, so notifications due at the same time go out
    // in the order they were queued.
    pending_.emplace(std::make_pair(Now() + delaySeconds, nextOrder_++), std::move(notify));
}

// Dividing a 32-bit draw by 2^32 gives a value from 0 up to but not including 1, which keeps
// PickCode's index inside the list.
double AdNetwork::Uniform01() {
    // Our own mapping: std distributions differ between standard libraries.
    return static_cast<double>(rng_()) / 4294967296.0;
}

int AdNetwork::PickCode(const std::vector<int>& codes) {
    if (codes.empty()) return 0;
    // With three codes a draw of 0.7 gives 2.1, cut to index 2.
    return codes[static_cast<size_t>(Uniform01() * static_cast<double>(codes.size()))];
}

float AdNetwork::LoadLatency() {
    return settings_.loadLatencyMinSeconds +
           static_cast<float>(Uniform01()) * (settings_.loadLatencyMaxSeconds - settings_.loadLatencyMinSeconds);
}

void AdNetwork::InitializeSdk() {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    Queue(settings_.initLatencySeconds, [this] {
        // The flags change before the event, so a handler can start loading at once.
        initialized_ = true;
        initializing_ = false;
        char config[160];
        std::snprintf(config, sizeof config, "simulated network: fill %.2f, banner fill %.2f, consent %s",
                      settings_.fillRate, settings_.bannerFillRate, consent_ ? "given" : "not given");
        OnSdkInitialized.Invoke(config);
    });
}

void AdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    const bool rewarded = format == AdFormat::Rewarded;
    // Unit id and format are captured by value, since the notification runs after Load has
    // returned.
    auto failed = [this, rewarded, adUnitId](int code) {
        if (rewarded)
            OnRewardedAdLoadFailed.Invoke(adUnitId, code);
        else
            OnInterstitialLoadFailed.Invoke(adUnitId, code);
    };
    if (!initialized_) {
        Queue(0, [failed] { failed(kErrorNotInitialized); });
        return;
    }
    Unit& unit = Units(format)[adUnitId];
    if (unit.loading) return;  // the answer to the running load is on its way
    auto loaded = [this, rewarded, adUnitId] {
        if (rewarded)
            OnRewardedAdLoaded.Invoke(adUnitId);
        else
            OnInterstitialLoaded.Invoke(adUnitId);
    };
    // An advert already in hand is reported again without a new draw.
    if (unit.ready) {
        Queue(0, loaded);
        return;
    }
    unit.loading = true;
    // The outcome is settled at the request, not at delivery, so the draws follow the order of
    // calls.
    const bool fills = Roll(settings_.fillRate);
    const int code = fills ? 0 : PickCode(settings_.loadErrorCodes);
    Queue(LoadLatency(), [this, format, adUnitId, fills, code, loaded, failed] {
        Unit& u = Units(format)[adUnitId];
        // The state is settled before the handler hears of it: it can show the advert, or after a
        // failure load again without being taken for a duplicate.
        u.loading = false;
        u.ready = fills;
        if (fills)
            loaded();
        else
            failed(code);
    });
}

bool AdNetwork::IsReady(AdFormat format, const std::string& adUnitId) const {
    const auto& units = format == AdFormat::Rewarded ? rewarded_ : interstitials_;
    // A lookup that leaves the map alone: asking about an unknown unit does not create it.
    auto it = units.find(adUnitId);
    return it != units.end() && it->second.ready;
}

void AdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    const bool rewarded = format == AdFormat::Rewarded;
    auto displayFailed = [this, rewarded, adUnitId](int code) {
        Queue(0, [this, rewarded, adUnitId, code] {
            if (rewarded)
                OnRewardedAdDisplayFailed.Invoke(adUnitId, code);
            else
                OnInterstitialDisplayFailed.Invoke(adUnitId, code);
        });
    };
    // A refusal here leaves a loaded advert ready for a later try, while the drawn display failure
    // below uses it up.
    if (showing_.active) return displayFailed(kErrorFullscreenShowing);
    if (!IsReady(format, adUnitId)) return displayFailed(kErrorNotReady);
    Units(format)[adUnitId].ready = false;  // an advert is shown once
    if (Roll(settings_.displayFailureRate)) return displayFailed(PickCode(settings_.displayErrorCodes));

    // Marked as showing at once, not when the notification goes out, so a second Show in the same
    // frame is refused.
    showing_ = Showing{true, format, adUnitId, Now(), false};
    presenter_->Begin(format, adUnitId, rewarded ? settings_.rewardedLengthSeconds : settings_.interstitialLengthSeconds);
    Queue(0, [this, rewarded, adUnitId] {
        if (rewarded)
            OnRewardedAdDisplayed.Invoke(adUnitId);
        else
            OnInterstitialDisplayed.Invoke(adUnitId);
    });
}

void AdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    if (!initialized_) {
        Queue(0, [this, adUnitId] { OnBannerLoadFailed.Invoke(adUnitId, kErrorNotInitialized); });
        return;
    }
    auto [it, created] = banners_.try_emplace(adUnitId);
    // Creating a banner that exists only moves it; its running load and refresh go on.
    it->second.position = position;
    if (!created) return;
    it->second.generation = ++bannerGenerations_;
    LoadBanner(adUnitId, LoadLatency());
}

void AdNetwork::LoadBanner(const std::string& adUnitId, double delaySeconds) {
    const uint64_t generation = banners_[adUnitId].generation;
    const bool fills = Roll(settings_.bannerFillRate);
    const int code = fills ? 0 : PickCode(settings_.loadErrorCodes);
    Queue(delaySeconds, [this, adUnitId, generation, fills, code] {
        auto it = banners_.find(adUnitId);
        // If a banner is destroyed and created again under the same id, an answer queued for
        // generation 1 finds generation 2 and stops, so the old refresh chain does not run beside
        // the new one.
        if (it == banners_.end() || it->second.generation != generation) return;
        // A failed refresh keeps the earlier advert on display.
        it->second.filled = it->second.filled || fills;
        if (fills)
            OnBannerLoaded.Invoke(adUnitId);
        else
            OnBannerLoadFailed.Invoke(adUnitId, code);
        // A banner keeps refreshing while it exists, as real mediation does.
        if (settings_.bannerRefreshSeconds > 0) LoadBanner(adUnitId, settings_.bannerRefreshSeconds);
    });
}

void AdNetwork::ShowBanner(const std::string& adUnitId) {
    // Showing does not wait for a fill: a banner shown early becomes visible once its first load
    // fills.
    if (auto it = banners_.find(adUnitId); it != banners_.end()) it->second.shown = true;
}

void AdNetwork::HideBanner(const std::string& adUnitId) {
    if (auto it = banners_.find(adUnitId); it != banners_.end()) it->second.shown = false;
}

// Queued answers stay in pending_ and are dropped when they find the banner gone or of another
// generation.
void AdNetwork::DestroyBanner(const std::string& adUnitId) { banners_.erase(adUnitId); }

bool AdNetwork::IsBannerVisible(const std::string& adUnitId) const {
    auto it = banners_.find(adUnitId);
    return it != banners_.end() && it->second.shown && it->second.filled;
}

bool AdNetwork::HasBanner(const std::string& adUnitId) const { return banners_.count(adUnitId) > 0; }

AdNetwork::BannerPosition AdNetwork::bannerPosition(const std::string& adUnitId) const {
    auto it = banners_.find(adUnitId);
    return it == banners_.end() ? BannerPosition::BottomCenter : it->second.position;
}

int AdNetwork::BannerHeightDp(int screenWidth, int screenHeight, float dpi) {
    // Written as a negation so that a NaN is caught as well.
    if (!(dpi > 0.0f)) return 50;
    const double density = std::nearbyint(static_cast<double>(dpi) / 160.0);  // halves to even
    const double inches = std::hypot(static_cast<double>(screenWidth), static_cast<double>(screenHeight)) / dpi;
    // The tall banner needs both height and size. 1600 x 2560 at 320 dpi has density 2 and 9.4
    // inches, so 90; 1080 x 2400 at 420 dpi rounds to density 3 and is tall enough, but at 6.3
    // inches gets 50.
    return static_cast<double>(screenHeight) >= density * 720.0 && inches >= 7.0 ? 90 : 50;
}

int AdNetwork::BannerHeightPixels(int screenWidth, int screenHeight, float dpi) {
    const float density = dpi > 0.0f ? dpi : 160.0f;
    // Uses the exact dpi, not the rounded density: 50 dp at 420 dpi is 131.25, so 131 pixels. An
    // unknown dpi counts as 160, one pixel to the dp.
    return static_cast<int>(std::nearbyint(static_cast<double>(density) * BannerHeightDp(screenWidth, screenHeight, dpi) / 160.0));
}

void AdNetwork::Update(float) {
    const double now = Now();
    const Banner* up = nullptr;
    for (const auto& [id, banner] : banners_)
        if (banner.shown && banner.filled) {
            up = &banner;
            break;
        }
    // Called on every update, also with no banner up, so the presenter learns when one goes away.
    presenter_->UpdateBanner(up != nullptr, up && up->position == BannerPosition::TopCenter);
    if (showing_.active) {
        AdPresenter::Progress p = presenter_->Poll(now - showing_.startedAt);
        // Copied, because showing_ is reset below before the notification uses the id.
        const std::string id = showing_.adUnitId;
        if (p.watchedToEnd && showing_.format == AdFormat::Rewarded && !showing_.rewarded) {
            // The presenter may report the end on several polls; the flag grants the reward once.
            // It is queued ahead of the hidden notification, so it arrives first even when both
            // come from one poll.
            showing_.rewarded = true;
            Queue(0, [this, id] { OnRewardedAdReceivedReward.Invoke(id, settings_.rewardLabel, settings_.rewardAmount); });
        }
        if (p.closed) {
            const bool rewardedFormat = showing_.format == AdFormat::Rewarded;
            // Cleared before the hidden notification goes out, so its handler can show the next
            // advert.
            showing_ = Showing{};
            Queue(0, [this, id, rewardedFormat] {
                if (rewardedFormat)
                    OnRewardedAdHidden.Invoke(id);
                else
                    OnInterstitialHidden.Invoke(id);
            });
        }
    }
    // Answers to calls made by a notification handler wait for the next frame, so a handler
    // that loads again cannot keep this loop going.
    const uint64_t queuedBefore = nextOrder_;
    // The small margin lets an entry through whose due time was rounded slightly above now.
    for (auto it = pending_.begin(); it != pending_.end() && it->first.first <= now + 1e-9;) {
        if (it->first.second >= queuedBefore) {
            // Stepped over rather than ending the loop, since an older entry may stand behind a
            // new one with an earlier due time.
            ++it;
            continue;
        }
        // Taken out of the map before the call, because the handler may queue more entries while
        // it runs.
        std::function<void()> notify = std::move(it->second);
        pending_.erase(it);
        GuardedCall("an ad network notification", nullptr, notify);
        // The handler may have changed the map, so the search starts over; each call has removed
        // one older entry, so it comes to an end.
        it = pending_.begin();
    }
}
