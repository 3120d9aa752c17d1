#pragma once
#include <string>

class Engine;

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
