#pragma once
#include <string>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/sdk/AnalyticsValue.h"

// Game events to the app-metrics SDK. Every event with parameters also carries "day".
class MetricsReporter : public Behaviour {
public:
    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, AnalyticsParams parameters);
    // One to 4 name/value pairs: SendEvent("level_start", "level", 3).
    template <class V, class... Rest>
    static void SendEvent(const std::string& eventName, const std::string& param, const V& value, const Rest&... rest) {
        static_assert(sizeof...(Rest) % 2 == 0 && sizeof...(Rest) <= 6, "one to 4 name/value pairs");
        AnalyticsParams parameters;
        AddAnalyticsPairs(parameters, param, value, rest...);
        SendEvent(eventName, std::move(parameters));
    }
};
