#pragma once
#include <string>

#include "platform/sdk/AnalyticsService.h"

// The install-attribution SDK: a developer key, the application id, and a start that names
// the scene object receiving its callbacks.
class AttributionSdk : public AnalyticsService {
public:
    explicit AttributionSdk(std::unique_ptr<AnalyticsSink> sink) : AnalyticsService("attribution", std::move(sink)) {}

    void SetDeveloperKey(const std::string& developerKey);
    void SetAppId(const std::string& appId);
    void Init(const std::string& developerKey, const std::string& callbackObjectName);

    bool isStarted() const { return started_; }
    int startCount() const { return startCount_; }
    const std::string& appId() const { return appId_; }
    const std::string& callbackObjectName() const { return callbackObjectName_; }

private:
    std::string developerKey_;  // never recorded
    std::string appId_;
    std::string callbackObjectName_;
    bool started_ = false;
    int startCount_ = 0;
};
