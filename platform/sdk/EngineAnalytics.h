/*
 * Hands custom events to the base's Record as "custom_event" calls. An event sent without
 * parameters is recorded with nullopt, so it stays distinct from one sent with an empty map.
 */
#pragma once
#include <string>

#include "platform/sdk/AnalyticsService.h"

// The engine's own analytics service: custom events with typed parameters.
class EngineAnalytics : public AnalyticsService {
public:
    explicit EngineAnalytics(std::unique_ptr<AnalyticsSink> sink) : AnalyticsService("engine_analytics", std::move(sink)) {}

    void CustomEvent(const std::string& eventName) { Record("custom_event", eventName, std::nullopt); }
    void CustomEvent(const std::string& eventName, const AnalyticsParams& parameters) {
        Record("custom_event", eventName, parameters);
    }
};
