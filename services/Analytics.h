#pragma once
#include <map>
#include <string>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/sdk/AnalyticsValue.h"

// Game events to the event-analytics SDK and to the engine's analytics service; starts the
// event-analytics and install-attribution SDKs. Every event with parameters also carries
// "day", the days from the first start. The component form starts the SDKs on its first
// frame; everything else is static.
class Analytics : public Behaviour {
public:
    void Start() override;

    static void Initialize();
    static bool IsInitialized() { return _isInitialized; }
    static bool IsEnabled() { return true; }

    static void SendEvent(const std::string& eventName);
    static void SendEvent(const std::string& eventName, AnalyticsParams parameters);
    // One to 6 name/value pairs: SendEvent("level_start", "level", 3).
    template <class V, class... Rest>
    static void SendEvent(const std::string& eventName, const std::string& param, const V& value, const Rest&... rest) {
        static_assert(sizeof...(Rest) % 2 == 0 && sizeof...(Rest) <= 10, "one to 6 name/value pairs");
        AnalyticsParams parameters;
        AddAnalyticsPairs(parameters, param, value, rest...);
        SendEvent(eventName, std::move(parameters));
    }

    // Each value as text: ints in decimal, bools "True"/"False".
    static std::map<std::string, std::string> ToStrStr(const AnalyticsParams& parameters);
    static void InitAttribution();

    // The name of the scene object that receives the attribution SDK's callbacks.
    static constexpr const char* kAttributionCallbackObject = "Analytics";

    // Back to a fresh process's state (tests start a fresh engine each).
    static void Reset() { _isInitialized = false; }

private:
    static bool _isInitialized;
};
