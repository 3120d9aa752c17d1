#pragma once
#include <vector>

#include "platform/sdk/AnalyticsSink.h"

// Keeps every record in order, for tests.
class MemoryAnalyticsSink : public AnalyticsSink {
public:
    void Write(const AnalyticsRecord& record) override { records.push_back(record); }

    std::vector<AnalyticsRecord> records;
};
