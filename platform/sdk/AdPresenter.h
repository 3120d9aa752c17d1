#pragma once
#include <string>

enum class AdFormat { Interstitial, Rewarded };

// What puts adverts in front of the player. The ad network asks it how far the viewer has
// got with a full-screen advert (a rewarded advert pays only once it was watched to its
// end), and tells it every frame whether the banner is up.
class AdPresenter {
public:
    struct Progress {
        bool watchedToEnd = false;  // the whole advert has played
        bool closed = false;        // the advert is off the screen
    };

    virtual ~AdPresenter() = default;
    virtual void Begin(AdFormat format, const std::string& adUnitId, float lengthSeconds) = 0;
    // Polled every frame while the advert shows, with the unscaled time since Begin.
    virtual Progress Poll(double elapsedSeconds) = 0;
    // Every frame: a banner is created, shown and filled (at the top or the bottom).
    virtual void UpdateBanner(bool /*visible*/, bool /*top*/) {}
};
