#pragma once
#include "platform/sdk/AnalyticsRecord.h"

// Where an analytics service puts what it is told: a file in the data folder, or memory in tests.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Write(const AnalyticsRecord& record) = 0;
};
