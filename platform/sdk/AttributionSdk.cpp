/*
 * Keeps what the game passes in and records each call, with the developer key reduced to a flag
 * saying whether it was non-empty.
 */
#include "platform/sdk/AttributionSdk.h"

void AttributionSdk::SetDeveloperKey(const std::string& developerKey) {
    developerKey_ = developerKey;
    Record("set_developer_key", "", AnalyticsParams{{"has_developer_key", !developerKey.empty()}});
}

void AttributionSdk::SetAppId(const std::string& appId) {
    appId_ = appId;
    Record("set_app_id", "", AnalyticsParams{{"app_id", appId}});
}

void AttributionSdk::Init(const std::string& developerKey, const std::string& callbackObjectName) {
    developerKey_ = developerKey;
    callbackObjectName_ = callbackObjectName;
    started_ = true;
    // Repeated starts are counted, not refused: after two Init calls startCount_ is 2.
    ++startCount_;
    Record("init", "",
           AnalyticsParams{{"has_developer_key", !developerKey.empty()}, {"callback_object", callbackObjectName}});
}
