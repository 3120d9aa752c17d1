/*
 * Names each reported event "report_event" and leaves the writing to the base's Record. The
 * overload without parameters passes nullopt, which a sink can tell from an empty map.
 */
#pragma once
#include <string>

#include "platform/sdk/AnalyticsService.h"

// The app-metrics SDK: reported events with typed parameters.
class AppMetricsSdk : public AnalyticsService {
public:
    explicit AppMetricsSdk(std::unique_ptr<AnalyticsSink> sink) : AnalyticsService("app_metrics", std::move(sink)) {}

    void ReportEvent(const std::string& eventName) { Record("report_event", eventName, std::nullopt); }
    void ReportEvent(const std::string& eventName, const AnalyticsParams& parameters) {
        Record("report_event", eventName, parameters);
    }
};
