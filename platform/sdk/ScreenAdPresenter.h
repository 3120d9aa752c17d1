#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "platform/sdk/AdPresenter.h"

class Button;
class GameObject;
class RectTransform;
class Text;

// The simulated network's adverts on the screen, as its test adverts look: a full-screen
// panel with the advert's kind, a countdown and a close button, and the banner as a strip
// across the bottom (or top) of the screen. They are UI objects in the live scene, kept
// across scene loads, on canvases above the game's, so the pointer goes to them and not to
// the game: a press in progress when an advert opens is ended for the game. Headless the
// same objects exist and a bot presses them through the event system, by these names:
//   "[Advert]/Panel/Close"  the close button (always there; a rewarded advert closed before
//                           its countdown ends pays nothing)
//   "[Advert]/Panel/Countdown", "[Advert]/Panel/Note"  the seconds left and what they mean
//   "[Banner]/Strip"        the banner, BannerHeightPixels high (AdNetwork)
// Without the engine's UI nothing can be shown: the advert then plays unseen to its end.
class ScreenAdPresenter : public AdPresenter {
public:
    static constexpr const char* kAdvertName = "[Advert]";
    static constexpr const char* kBannerName = "[Banner]";
    static constexpr int kAdvertSortingOrder = 32000;  // above every canvas of the game
    static constexpr int kBannerSortingOrder = 31000;

    // A simulated viewer (content/ads_simulation.json "close_early"): presses close itself
    // after closeEarlyAfterSeconds, as a player who skips.
    explicit ScreenAdPresenter(bool closeEarly = false, float closeEarlyAfterSeconds = 0.0f);

    void Begin(AdFormat format, const std::string& adUnitId, float lengthSeconds) override;
    Progress Poll(double elapsedSeconds) override;
    void UpdateBanner(bool visible, bool top) override;

    bool advertShown() const;
    bool bannerShown() const;
    Button* closeButton() const;
    RectTransform* bannerStrip() const;
    // What the countdown says now ("12"), empty when no advert shows.
    const std::string& countdownText() const;

private:
    bool BuildAdvert();
    bool BuildBanner();
    void SetCountdown(int secondsLeft);

    bool closeEarly_;
    float closeEarlyAfterSeconds_;
    AdFormat format_ = AdFormat::Interstitial;
    float lengthSeconds_ = 0.0f;
    bool closePressed_ = false;
    bool unseen_ = false;      // no UI to show it on
    int shownSeconds_ = -1;   // the countdown's value on screen
    Ref<GameObject> advert_;
    Ref<Text> kind_, countdown_, note_;
    Ref<Button> close_;
    Ref<GameObject> banner_;
    Ref<RectTransform> strip_;
    Ref<Text> bannerLabel_;
    bool bannerTop_ = false;
    int bannerHeight_ = 0;    // pixels, as laid out
};
