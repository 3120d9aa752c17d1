#pragma once
#include <cstdint>

// The kinds of advert the ad layer is asked to prepare.
enum class ADType : int32_t { All = 0, Banner = 1, Interstitial = 2, Rewarded = 3, None = 4 };
