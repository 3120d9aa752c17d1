/*
 * Checks an address, then hands it to a launcher, by default one that starts a separate process.
 * OpenURL finds the current engine's opener and calls its Open, which applies IsAllowed before the
 * launcher; refusals and launch failures are logged and come back as false. A true result means
 * only that the launcher reported a start, not that a page opened.
 */
#include "platform/sdk/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

extern char** environ;

namespace {
// For log lines: at most 80 characters, control bytes shown as \xNN.
std::string Printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < 80; ++i) {
        // Unsigned, or bytes above 0x7f could turn negative and be escaped as control characters.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (out.size() >= 80) out += "...";
    return out;
}

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

UrlOpener::UrlOpener(Launcher launcher) : launcher_(std::move(launcher)) {}

bool UrlOpener::IsAllowed(const std::string& url) {
    size_t hostStart = 0;
    if (StartsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (StartsWithNoCase(url, "http://"))
        hostStart = 7;
    else
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    return (hostEnd == std::string::npos ? url.size() : hostEnd) > hostStart;
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Debug::LogWarning("OpenURL: refused '" + Printable(url) + "': only http and https addresses are opened");
        return false;
    }
    if (!launcher_ || !launcher_({"xdg-open", url})) {
        Debug::LogWarning("OpenURL: could not start xdg-open for '" + Printable(url) + "'");
        return false;
    }
    return true;
}

bool UrlOpener::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers refer to argv's own strings, which must stay unchanged until the spawn call
    // returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // waitpid blocks until the child exits, so it runs off the calling thread; pid is copied
    // because this function may return first.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool UrlOpener::OpenURL(const std::string& url) {
    Engine* engine = Engine::CurrentOrNull();
    UrlOpener* opener = engine ? engine->GetSubsystem<UrlOpener>() : nullptr;
    if (!opener) {
        Debug::LogWarning("OpenURL: no address opener in this engine");
        return false;
    }
    return opener->Open(url);
}
