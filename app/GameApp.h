#pragma once
#include <string>

#include "app/AppOptions.h"

// Picks the backends, loads the content and runs the frame loop. Exit codes: 0 for a
// normal end, 1 for a run that failed (no screenshot, a replay that parted from its
// recording, a balance report seed that failed), 2 for bad content, settings, arguments or
// a refused replay (the message is on stderr), 128 + the signal for a run Ctrl+C or SIGTERM
// ended.
class GameApp {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitBadInput = 2;

    explicit GameApp(AppOptions options) : options_(std::move(options)) {}
    int Run();

    static std::string DefaultContentDir(const char* argv0);

private:
    int Validate(const std::string& contentDir);
    AppOptions options_;
};
