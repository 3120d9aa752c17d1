#pragma once
#include <string>

// A call a clip makes when its playback passes `time` (seconds from the clip's start):
// the reflected method `functionName` of every component on the animator's own object.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
};
