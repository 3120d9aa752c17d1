/*
 * Sends each event to two services, the event SDK and the engine's analytics, and sets up
 * attribution. Services are looked up at each use and skipped when the engine lacks them.
 */
#include "services/Analytics.h"

#include "platform/core/Engine.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/EventAnalyticsSdk.h"
#include "progress/CoreConfig.h"
#include "progress/Stats.h"

bool Analytics::_isInitialized = false;

namespace {
template <class T>
T* Service() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSubsystem<T>() : nullptr;
}
}  // namespace

void Analytics::Start() { Initialize(); }

void Analytics::Initialize() {
    // The flag guards Build alone and is set even when the SDK is absent; attribution is set up on
    // each call.
    if (!_isInitialized) {
        _isInitialized = true;
        if (auto* sdk = Service<EventAnalyticsSdk>())
            sdk->Build(true, true, EventAnalyticsSdk::LogLevel::Verbose, CoreConfig::AnalyticsKeyAndroid());
    }
    InitAttribution();
}

void Analytics::InitAttribution() {
    auto* sdk = Service<AttributionSdk>();
    if (!sdk) return;
    const std::string& developerKey = CoreConfig::Current().attributionDevKey;
    sdk->SetDeveloperKey(developerKey);
    sdk->SetAppId(CoreConfig::BundleAndroid());
    sdk->Init(developerKey, kAttributionCallbackObject);
}

// The event SDK is given its parameters as text, while the engine's analytics gets the original
// values.
std::map<std::string, std::string> Analytics::ToStrStr(const AnalyticsParams& parameters) {
    std::map<std::string, std::string> texts;
    for (const auto& [name, value] : parameters) texts.emplace(name, value.ToText());
    return texts;
}

void Analytics::SendEvent(const std::string& eventName) {
    if (auto* sdk = Service<EventAnalyticsSdk>()) sdk->LogEvent(eventName);
    if (auto* engineAnalytics = Service<EngineAnalytics>()) engineAnalytics->CustomEvent(eventName);
}

void Analytics::SendEvent(const std::string& eventName, AnalyticsParams parameters) {
    // Replaces a "day" the caller passed, so the name is reserved. The map is a copy, so the
    // caller's own stays unchanged. Events sent without parameters carry no day.
    parameters.insert_or_assign("day", Stats::Instance().DaysFromStart());
    if (auto* sdk = Service<EventAnalyticsSdk>()) sdk->LogEvent(eventName, ToStrStr(parameters));
    if (auto* engineAnalytics = Service<EngineAnalytics>()) engineAnalytics->CustomEvent(eventName, parameters);
}
