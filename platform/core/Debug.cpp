/*
 * Sends log calls through Debug::Write, which counts errors, prints to standard error and then
 * raises logMessageReceived. Silencing the console changes neither the count nor what subscribers
 * hear. Stack text is costly, so it is built only when a subscriber will receive it. The settings,
 * the count and the handler guard are globals shared by the whole program.
 */
#include "platform/core/Debug.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

namespace {
bool g_console = true;
bool g_debugBuild = false;
int g_errors = 0;
bool g_inHandler = false;

// Symbol names of the callers, one per line; only built when someone listens.
std::string StackText() {
    // Captures at most 32 frames; callers further out are left off the text.
    void* frames[32];
    int n = backtrace(frames, 32);
    char** symbols = backtrace_symbols(frames, n);
    std::string text;
    for (int i = 3; symbols && i < n; ++i) {  // skip the log's own frames
        text += symbols[i];
        text += '\n';
    }
    // backtrace_symbols returns one allocated block, so a single free releases the array and its
    // strings. If it returned null, the loop did not run, the text is empty and free accepts the
    // null.
    std::free(symbols);
    return text;
}

const char* ConsolePrefix(LogType type) {
    switch (type) {
        case LogType::Error: return "error: ";
        case LogType::Assert: return "assertion failed: ";
        case LogType::Warning: return "warning: ";
        case LogType::Exception: return "exception: ";
        // Plain lines get no prefix: the break leads to the shared empty return.
        case LogType::Log: break;
    }
    return "";
}
}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

// Built on the first call, so a subscriber can register before anything has been logged.
Event<const std::string&, const std::string&, LogType>& Debug::logMessageReceived() {
    static Event<const std::string&, const std::string&, LogType> event;
    return event;
}

void Debug::Log(const std::string& message) { Write(LogType::Log, message); }
void Debug::LogWarning(const std::string& message) { Write(LogType::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogType::Error, message); }
void Debug::LogAssertion(const std::string& message) { Write(LogType::Assert, message); }
void Debug::LogException(const std::string& message) { Write(LogType::Exception, message); }

// The caller builds the message even when the condition holds, so avoid costly text on hot paths.
void Debug::Assert(bool condition, const std::string& message) {
    if (!condition) Write(LogType::Assert, message);
}

void Debug::LogException(const std::exception& exception, const std::string& where) {
    Write(LogType::Exception, where + ": " + exception.what());
}

bool Debug::isDebugBuild() { return g_debugBuild; }
void Debug::SetDebugBuild(bool value) { g_debugBuild = value; }
void Debug::SetConsoleOutput(bool enabled) { g_console = enabled; }
int Debug::errorCount() { return g_errors; }

void Debug::Write(LogType type, const std::string& message) {
    // Warnings and plain lines leave the count alone.
    if (type == LogType::Error || type == LogType::Assert || type == LogType::Exception) ++g_errors;
    if (g_console) std::fprintf(stderr, "%s%s\n", ConsolePrefix(type), message.c_str());
    auto& event = logMessageReceived();
    // A handler that logs must not recurse into itself.
    if (event.subscriberCount() == 0 || g_inHandler) return;
    // While this is set, a message logged by a handler is still counted and printed above, but
    // reaches no subscriber, not even the other ones.
    g_inHandler = true;
    event.Invoke(message, StackText(), type);
    g_inHandler = false;
}
