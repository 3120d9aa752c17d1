#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/SoundRecipe.h"

// The recipes of content/sounds.json, by sound name, with the sample rate they are made at.
struct SoundBank {
    int sampleRate = 22050;
    std::vector<std::pair<std::string, SoundRecipe>> sounds;  // in file order

    // False with a message naming the sound and key on bad input.
    static bool Parse(const std::string& jsonText, SoundBank& out, std::string& error);
};
