/*
 * Translates the build call and the logged events into records for the base class's sink. LogEvent
 * does not look at built_, so events may come before Build.
 */
#include "platform/sdk/EventAnalyticsSdk.h"

namespace {
const char* LevelName(EventAnalyticsSdk::LogLevel level) {
    switch (level) {
        case EventAnalyticsSdk::LogLevel::Debug: return "debug";
        case EventAnalyticsSdk::LogLevel::Verbose: return "verbose";
        case EventAnalyticsSdk::LogLevel::Info: return "info";
        case EventAnalyticsSdk::LogLevel::Warning: return "warning";
        case EventAnalyticsSdk::LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "info";
}
}  // namespace

void EventAnalyticsSdk::Build(bool crashReporting, bool logging, LogLevel logLevel, const std::string& apiKey) {
    built_ = true;
    apiKey_ = apiKey;
    // The record tells only whether a key was given; its text stays in apiKey_.
    Record("build", "",
           AnalyticsParams{{"crash_reporting", crashReporting},
                           {"logging", logging},
                           {"log_level", LevelName(logLevel)},
                           {"has_api_key", !apiKey.empty()}});
}

void EventAnalyticsSdk::LogEvent(const std::string& eventName) { Record("log_event", eventName, std::nullopt); }

void EventAnalyticsSdk::LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
    AnalyticsParams texts;
    // Each string becomes a value of kind Text, so a parameter "3" is recorded as text and not as
    // a number.
    for (const auto& [name, value] : parameters) texts.emplace(name, value);
    Record("log_event", eventName, std::move(texts));
}
