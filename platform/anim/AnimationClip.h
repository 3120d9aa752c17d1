#pragma once
#include <string>
#include <vector>

#include "platform/anim/AnimationEvent.h"
#include "platform/content/ContentError.h"

// One motion of a character: the renderer poses the model from its name and time; the
// game hears only its events. Held by value in controllers and override sets.
struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds, > 0
    bool loop = false;    // a looping clip fires its events once per pass
    std::vector<AnimationEvent> events;

    // Sorts the events by time (ties keep their order) and appends what is wrong with the
    // clip; `path` is where the clip sits in its file ("/clips/2").
    void Prepare(const std::string& path, std::vector<ContentError>& problems);
};
