#pragma once
#include <string>

#include "platform/core/Ref.h"

class GameObject;

// The bot's hand on the game's screens: it presses the windows' buttons with pointer events
// through the UI's event system, as a player's finger does, and only what a player could
// press (shown, sprung in to full size, not covered). One press a frame. It closes the test
// advert once it has played to its end and the rating prompt at once; on a game over it
// continues through a rewarded advert when it may, else restarts; on a win it takes the
// coins (or, when asked, the doubled coins) and goes on; it skips a level whose skip button
// shows; and, when asked at the main menu, it opens the shop, picks a skin it can have and
// closes the shop again.
class ScreenPilot {
public:
    enum class Press {
        None, CloseAdvert, CloseRating, Continue, Decline, Restart, TakeCoins, TakeDoubleCoins, Next, Skip,
        OpenShop, PickSkin, CloseShop
    };
    // What the bot wants of the windows it meets.
    struct Wishes {
        bool mayContinue = false;    // a continue is still allowed in this try
        bool doubleCoins = false;    // take the rewarded doubled coins on this win
        bool visitShop = false;      // open the shop from the main menu
        bool skipWhenOffered = true;
    };

    // Presses at most one button; what it pressed, None when nothing called for a press.
    Press Step(const Wishes& wishes);
    // A window, the shop or an advert is on the screen: no time to steer.
    static bool ScreensBusy();
    // A full-screen advert is on the screen (drawn or not).
    static bool AdvertShowing();
    static const char* Name(Press press);

private:
    Press ShopStep();
    bool m_shopVisited = false;  // the current visit picked its skin
};
