#pragma once
#include <string>
#include <vector>

#include "platform/audio/SoundBank.h"
#include "platform/sdk/AdNetworkSettings.h"

class Engine;

// The content files the services are made from, read and checked.
struct GameServiceFiles {
    static constexpr const char* kAdsFile = "ads_simulation.json";
    static constexpr const char* kSoundsFile = "sounds.json";

    AdNetworkSettings ads;
    SoundBank sounds;

    // Reads both from `contentDir`. False with one message per bad file, each naming it
    // ("<dir>/sounds.json: /sounds/coin/freq: ..."). The start and --validate both use it,
    // so files that validate are files that start.
    bool Read(const std::string& contentDir, std::vector<std::string>& errors);
};

// Adds the platform services under adverts, analytics, sound and haptics to `engine`, once,
// before the first frame:
// - audio: the SDL2 device unless `headless` or no device opens (then silent, same timing),
//   with every sound of <contentDir>/sounds.json synthesised;
// - the simulated ad network set up from <contentDir>/ads_simulation.json;
// - the analytics services, each appending to its own analytics-*.jsonl in `dataDir`;
// - the recording haptics and the xdg-open address opener.
// False, with `error` naming the file and the problem, for a missing or bad settings file
// or an analytics file that cannot be opened; nothing is added to the engine then.
bool StartGameServices(Engine& engine, const std::string& dataDir, const std::string& contentDir, bool headless,
                       std::string& error);

// Registers every component type of the services (and the engine's AudioSource) with the
// ComponentFactory, for content files. Safe to call more than once.
void RegisterServiceTypes();
