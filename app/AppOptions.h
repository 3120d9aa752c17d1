#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What the command line asked for; filled by main() and read by GameApp.
struct AppOptions {
    bool headless = false;
    int64_t frames = -1;                 // < 0: until the game quits
    std::optional<uint32_t> seed;        // none: picked from the clock and logged
    std::string contentDir;              // empty: the installed or source content folder
    std::string dataDir;                 // empty: $XDG_DATA_HOME/throngway or ~/.local/share/throngway
    std::string remoteConfig;            // empty: the address in content/build_settings.json
    std::string windowSize = "540x960";  // "WxH" in window points
    std::string screenshotPath;          // a PNG of the last frame (--frames N) or of frame 180
    bool validate = false;
    bool dev = false;                    // a development build: developer menu and console
    bool autoplay = false;               // the bot plays through the touch stick
    int levels = 0;                      // with autoplay: stop after this many levels (0: no limit)
    std::string recordPath;              // write a replay of the run here
    std::string replayPath;              // play this replay instead of taking input
    int seeds = 0;                       // the balance report: play the levels from this many seeds (0: no report)
    std::string reportPath;              // where the balance report's lines go
    int jobs = 0;                        // seeds played at once for the report (0: one per core)
};
