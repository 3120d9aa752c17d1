#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How the simulated ad network behaves: how often it fills, how long loads take, which
// error codes it reports, how long adverts run and whether the viewer closes them early.
// Read from content/ads_simulation.json; every key is optional, unknown keys are errors.
struct AdNetworkSettings {
    uint32_t seed = 1;                      // its own random source, apart from the game's
    float initLatencySeconds = 0.5f;        // from InitializeSdk to the initialised notification
    float loadLatencyMinSeconds = 0.5f;     // a load answers after a time in [min, max]
    float loadLatencyMaxSeconds = 1.5f;
    float fillRate = 1.0f;                  // chance that a load finds an advert
    std::vector<int> loadErrorCodes{204};   // one is picked for a load without fill
    float displayFailureRate = 0.0f;        // chance that a ready advert fails to display
    std::vector<int> displayErrorCodes{-23};
    float interstitialLengthSeconds = 5.0f;
    float rewardedLengthSeconds = 15.0f;
    bool closeEarly = false;                // the viewer closes every advert before its end
    float closeEarlyAfterSeconds = 2.0f;
    float bannerFillRate = 1.0f;
    float bannerRefreshSeconds = 0.0f;      // > 0: a shown banner loads a new advert this often
    std::string rewardLabel = "reward";
    int rewardAmount = 1;

    // Fills `out` from the file's text; false with a message naming the key on bad input.
    static bool Parse(const std::string& jsonText, AdNetworkSettings& out, std::string& error);
};
