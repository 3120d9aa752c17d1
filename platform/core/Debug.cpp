#include "platform/core/Debug.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

namespace {
bool g_console = true;
int g_errors = 0;
bool g_inHandler = false;

// Symbol names of the callers, one per line; only built when someone listens.
std::string StackText() {
    void* frames[32];
    int n = backtrace(frames, 32);
    char** symbols = backtrace_symbols(frames, n);
    std::string text;
    for (int i = 3; symbols && i < n; ++i) {  // skip the log's own frames
        text += symbols[i];
        text += '\n';
    }
    std::free(symbols);
    return text;
}
}  // namespace

Event<const std::string&, const std::string&, LogType>& Debug::logMessageReceived() {
    static Event<const std::string&, const std::string&, LogType> event;
    return event;
}

void Debug::Log(const std::string& message) { Write(LogType::Log, message); }
void Debug::LogWarning(const std::string& message) { Write(LogType::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogType::Error, message); }
void Debug::SetConsoleOutput(bool enabled) { g_console = enabled; }
int Debug::errorCount() { return g_errors; }

void Debug::Write(LogType type, const std::string& message) {
    if (type == LogType::Error) ++g_errors;
    if (g_console) {
        const char* prefix = type == LogType::Error ? "error: " : type == LogType::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
    }
    auto& event = logMessageReceived();
    // A handler that logs must not recurse into itself.
    if (event.subscriberCount() == 0 || g_inHandler) return;
    g_inHandler = true;
    event.Invoke(message, StackText(), type);
    g_inHandler = false;
}
