#include "services/MetricsReporter.h"

#include "platform/core/Engine.h"
#include "platform/sdk/AppMetricsSdk.h"
#include "progress/Stats.h"

namespace {
AppMetricsSdk* Sdk() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSubsystem<AppMetricsSdk>() : nullptr;
}
}  // namespace

void MetricsReporter::SendEvent(const std::string& eventName) {
    if (auto* sdk = Sdk()) sdk->ReportEvent(eventName);
}

void MetricsReporter::SendEvent(const std::string& eventName, AnalyticsParams parameters) {
    parameters.insert_or_assign("day", Stats::Instance().DaysFromStart());
    if (auto* sdk = Sdk()) sdk->ReportEvent(eventName, parameters);
}

void MetricsReporter::SendEvent(const std::string& eventName, const std::string& param, const AnalyticsValue& value) {
    SendEvent(eventName, AnalyticsParams{{param, value}});
}

void MetricsReporter::SendEvent(const std::string& eventName, const std::string& param1, const AnalyticsValue& value1,
                                const std::string& param2, const AnalyticsValue& value2) {
    SendEvent(eventName, AnalyticsParams{{param1, value1}, {param2, value2}});
}

void MetricsReporter::SendEvent(const std::string& eventName, const std::string& param1, const AnalyticsValue& value1,
                                const std::string& param2, const AnalyticsValue& value2, const std::string& param3,
                                const AnalyticsValue& value3) {
    SendEvent(eventName, AnalyticsParams{{param1, value1}, {param2, value2}, {param3, value3}});
}

void MetricsReporter::SendEvent(const std::string& eventName, const std::string& param1, const AnalyticsValue& value1,
                                const std::string& param2, const AnalyticsValue& value2, const std::string& param3,
                                const AnalyticsValue& value3, const std::string& param4, const AnalyticsValue& value4) {
    SendEvent(eventName, AnalyticsParams{{param1, value1}, {param2, value2}, {param3, value3}, {param4, value4}});
}
