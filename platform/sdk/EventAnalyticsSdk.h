#pragma once
#include <map>
#include <string>

#include "platform/sdk/AnalyticsService.h"

// The event-analytics SDK: built once with its API key, then logs named events with an
// optional map of text parameters. Events logged before the build are kept too.
class EventAnalyticsSdk : public AnalyticsService {
public:
    enum class LogLevel { Debug, Verbose, Info, Warning, Error };

    explicit EventAnalyticsSdk(std::unique_ptr<AnalyticsSink> sink) : AnalyticsService("event_analytics", std::move(sink)) {}

    void Build(bool crashReporting, bool logging, LogLevel logLevel, const std::string& apiKey);
    bool isBuilt() const { return built_; }
    bool hasApiKey() const { return !apiKey_.empty(); }

    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);

private:
    bool built_ = false;
    std::string apiKey_;  // identifies the game to the service; never recorded
};
