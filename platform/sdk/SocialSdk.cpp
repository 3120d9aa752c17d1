/*
 * Records each call through AnalyticsService and holds Init callbacks until Update.
 */
#include "platform/sdk/SocialSdk.h"

void SocialSdk::Init(std::function<void()> onInitComplete) {
    Record("init", "", std::nullopt);
    // An empty callback becomes a no-op, so Update still finds an entry and sets initialized_.
    pendingCallbacks_.push_back(onInitComplete ? std::move(onInitComplete) : [] {});
}

void SocialSdk::ActivateApp() { Record("activate_app", "", std::nullopt); }

void SocialSdk::LogAppEvent(const std::string& eventName, std::optional<AnalyticsParams> parameters) {
    Record("log_app_event", eventName, std::move(parameters));
}

void SocialSdk::Update(float) {
    if (pendingCallbacks_.empty()) return;
    initialized_ = true;
    std::vector<std::function<void()>> due;
    // Swapped out first, so a callback may call Init again: that entry waits for the next Update.
    due.swap(pendingCallbacks_);
    for (auto& callback : due) callback();
}
