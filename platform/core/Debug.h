#pragma once
#include <exception>
#include <string>

#include "platform/core/Event.h"

// The reference engine's order, so a handler that turns the type into a letter or a number
// reads the same values.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
const char* LogTypeName(LogType type);  // "Error", "Assert", "Warning", "Log", "Exception"

// The engine log. Lines go to standard error; `logMessageReceived` lets a game component
// mirror them (message, stack text, type). Every type reaches it: plain lines, warnings,
// errors, failed assertions and the exceptions the engine caught in a game callback.
class Debug {
public:
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    // A broken expectation of game code (not an engine invariant, which asserts).
    static void LogAssertion(const std::string& message);
    static void Assert(bool condition, const std::string& message);
    // An exception that escaped a game callback; the engine goes on with the next call.
    static void LogException(const std::string& message);
    static void LogException(const std::exception& exception, const std::string& where);

    static Event<const std::string&, const std::string&, LogType>& logMessageReceived();

    // A development build (`--dev`): the developer menu, the on-screen console, and whatever
    // else the game keeps to itself in a shipped build. Off unless the program sets it.
    static bool isDebugBuild();
    static void SetDebugBuild(bool value);

    // Tests and the headless bot silence the console copy; subscribers still hear everything.
    static void SetConsoleOutput(bool enabled);
    static int errorCount();  // errors, failed assertions and exceptions since start

private:
    static void Write(LogType type, const std::string& message);
};
