#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/ContentFingerprint.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/RemoteSettings.h"
#include "platform/store/TrustedClock.h"
#include "platform/time/FrameLoop.h"
#include "platform/ui/PointerInput.h"

// Everything a run needs to be played again exactly: what it started from (program,
// content, seed, options, stored progress, cached remote settings, the date and time) and
// what came in from outside while it ran (pointer input, the screen's size, frame times,
// remote-settings answers), each with the frame it came before or in. Frames count from 1;
// frame 0 is the start, before the first frame.
struct Replay {
    struct Pointer {
        int64_t frame = 0;
        // Made by the game itself during a frame (the bot): a replay runs the same program,
        // which makes it again, and checks it against this. Otherwise it came between frames
        // (the window) and a replay hands it in before that frame.
        bool byGame = false;
        PointerInput input;
    };
    struct Screen {
        int64_t frame = 0;  // in force from this frame on
        int width = 0;      // pixels
        int height = 0;
        float dpi = 0.0f;
    };
    struct RemoteAnswer {
        int64_t frame = 0;  // the frame whose update took it in
        RemoteSettings::FetchResult answer;
    };

    std::string program;  // the version of the program that recorded it
    uint32_t seed = 0;
    ContentFingerprint content;
    std::map<std::string, std::string> options;  // the program's options that change a run
    TrustedClock::Reading startTime;             // the trusted clock runs on from here with the run's real clock
    std::vector<KeyValueStore::Entry> store;     // the stored progress at the start
    std::optional<std::string> remoteCache;      // the cached remote-settings answer at the start

    bool fixedClock = true;              // every frame 1/60 s (headless); else frameTimes has one per frame
    std::vector<FrameTime> frameTimes;
    std::vector<Screen> screens;         // the first at frame 0, then each change
    std::vector<Pointer> pointer;        // in the order they came
    std::vector<RemoteAnswer> remoteAnswers;

    int64_t frames = 0;   // frames the run stepped
    uint64_t state = 0;   // the scene's state fingerprint after the last one (SceneStateHash)
};
