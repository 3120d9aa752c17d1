#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsService.h"

// The social-network SDK: started with a completion callback (called from the next
// subsystem update, never inside Init, as the real one answers later), app activation and
// app events. Nobody logs in on the desktop.
class SocialSdk : public AnalyticsService {
public:
    explicit SocialSdk(std::unique_ptr<AnalyticsSink> sink) : AnalyticsService("social", std::move(sink)) {}

    bool IsInitialized() const { return initialized_; }
    void Init(std::function<void()> onInitComplete);
    void ActivateApp();
    bool IsLoggedIn() const { return false; }
    void LogAppEvent(const std::string& eventName, std::optional<AnalyticsParams> parameters);

    void Update(float deltaTime) override;

private:
    bool initialized_ = false;
    std::vector<std::function<void()>> pendingCallbacks_;
};
