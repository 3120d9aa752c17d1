#pragma once
#include <optional>
#include <string>

#include "platform/sdk/AnalyticsValue.h"

// One call made on an outside analytics service, as its sink receives it.
struct AnalyticsRecord {
    std::string service;                      // "event_analytics", "app_metrics", ...
    std::string call;                         // "log_event", "init", ...
    std::string event;                        // the event's name for event calls, else empty
    std::optional<AnalyticsParams> parameters;  // none: the call had no parameter map
};
