#pragma once
#include <string>

enum class AdFormat { Interstitial, Rewarded };

// What puts a full-screen advert in front of the player. The ad network asks it how far
// the viewer has got; a rewarded advert pays only once it was watched to its end.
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
};
