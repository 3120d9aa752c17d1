#pragma once
#include <string>
#include <vector>

#include "platform/core/Debug.h"

namespace storetest {

// Collects the warnings and errors logged while it lives, silencing the console copy.
class LogCapture {
public:
    LogCapture() {
        Debug::SetConsoleOutput(false);
        token_ = Debug::logMessageReceived().Subscribe(
            [this](const std::string& message, const std::string&, LogType type) {
                if (type != LogType::Log) lines.push_back(message);
            });
    }
    ~LogCapture() {
        Debug::logMessageReceived().Unsubscribe(token_);
        Debug::SetConsoleOutput(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    uint64_t token_ = 0;
};

}  // namespace storetest
