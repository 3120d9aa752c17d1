/*
 * Forwards events to the AppMetricsSdk of the current engine, looked up on each call, and drops
 * them when there is no engine or no such subsystem.
 */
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
    // Replaces a "day" the caller passed, so the count from Stats wins.
    parameters.insert_or_assign("day", Stats::Instance().DaysFromStart());
    if (auto* sdk = Sdk()) sdk->ReportEvent(eventName, parameters);
}
