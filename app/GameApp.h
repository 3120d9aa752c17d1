#pragma once
#include <string>

#include "app/AppOptions.h"

// Picks the backends, loads the content and runs the frame loop. Exit codes: 0 for a
// normal end, 2 for bad content, settings or arguments (the message is on stderr), 1 for a
// screenshot run without its screenshot, 128 + the signal for a run Ctrl+C or SIGTERM ended.
class GameApp {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitBadInput = 2;

    explicit GameApp(AppOptions options) : options_(std::move(options)) {}
    int Run();

    static std::string DefaultContentDir(const char* argv0);

private:
    int Validate(const std::string& contentDir);
    AppOptions options_;
};
