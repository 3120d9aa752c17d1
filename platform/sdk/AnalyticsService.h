#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/EngineSubsystem.h"
#include "platform/sdk/AnalyticsSink.h"

// Base of the outside analytics services: each one hands every call to its own sink
// (its own file in the data folder). Keys given to a service are never handed on.
class AnalyticsService : public EngineSubsystem {
public:
    AnalyticsService(std::string serviceName, std::unique_ptr<AnalyticsSink> sink)
        : serviceName_(std::move(serviceName)), sink_(std::move(sink)) {}

    const std::string& serviceName() const { return serviceName_; }
    AnalyticsSink& sink() { return *sink_; }

protected:
    void Record(const std::string& call, const std::string& event, std::optional<AnalyticsParams> parameters) {
        if (sink_) sink_->Write(AnalyticsRecord{serviceName_, call, event, std::move(parameters)});
    }

private:
    std::string serviceName_;
    std::unique_ptr<AnalyticsSink> sink_;
};
