#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/EngineSubsystem.h"

// Opens web addresses in the system browser. Only http and https addresses pass; the
// address goes to the launcher as one argument of an argument vector, so no shell ever
// reads it. Tests inject a launcher that records instead of starting a browser.
class UrlOpener : public EngineSubsystem {
public:
    // Starts argv[0] (looked up on PATH) with the arguments; true when it was started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    explicit UrlOpener(Launcher launcher = SpawnDetached);

    // False, with a log line, for an address that is refused or a launcher that failed.
    bool Open(const std::string& url);

    // http:// or https:// (any case), a host, and no spaces or control characters.
    static bool IsAllowed(const std::string& url);
    // posix_spawnp without a shell; a waiter thread reaps the child.
    static bool SpawnDetached(const std::vector<std::string>& argv);
    // Through the current engine's opener; false when the engine has none.
    static bool OpenURL(const std::string& url);

private:
    Launcher launcher_;
};
