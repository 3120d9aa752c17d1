#pragma once
#include <string>

#include "platform/core/Event.h"

enum class LogType { Log, Warning, Error };

// The engine log. Lines go to standard error; `logMessageReceived` lets a game component
// mirror them (message, stack text, type).
class Debug {
public:
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);

    static Event<const std::string&, const std::string&, LogType>& logMessageReceived();

    // Tests and the headless bot silence the console copy; subscribers still hear everything.
    static void SetConsoleOutput(bool enabled);
    static int errorCount();  // errors logged since start, for tests and the validator

private:
    static void Write(LogType type, const std::string& message);
};
