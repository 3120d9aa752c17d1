#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/sdk/AnalyticsValue.h"

// Game events to the app-metrics SDK. Every event with parameters also carries "day".
class MetricsReporter : public Behaviour {
public:
    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, AnalyticsParams parameters);
    static void SendEvent(const std::string& eventName, const std::string& param, const AnalyticsValue& value);
    static void SendEvent(const std::string& eventName, const std::string& param1, const AnalyticsValue& value1,
                          const std::string& param2, const AnalyticsValue& value2);
    static void SendEvent(const std::string& eventName, const std::string& param1, const AnalyticsValue& value1,
                          const std::string& param2, const AnalyticsValue& value2, const std::string& param3,
                          const AnalyticsValue& value3);
    static void SendEvent(const std::string& eventName, const std::string& param1, const AnalyticsValue& value1,
                          const std::string& param2, const AnalyticsValue& value2, const std::string& param3,
                          const AnalyticsValue& value3, const std::string& param4, const AnalyticsValue& value4);
};
