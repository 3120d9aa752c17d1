#pragma once
#include <map>
#include <string>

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
    static void SendEvent(const std::string& eventName, const std::string& param, const AnalyticsValue& value);
    static void SendEvent(const std::string& eventName, const std::string& param1, const AnalyticsValue& value1,
                          const std::string& param2, const AnalyticsValue& value2);
    static void SendEvent(const std::string& eventName, const std::string& param1, const AnalyticsValue& value1,
                          const std::string& param2, const AnalyticsValue& value2, const std::string& param3,
                          const AnalyticsValue& value3);
    static void SendEvent(const std::string& eventName, const std::string& param1, const AnalyticsValue& value1,
                          const std::string& param2, const AnalyticsValue& value2, const std::string& param3,
                          const AnalyticsValue& value3, const std::string& param4, const AnalyticsValue& value4);
    static void SendEvent(const std::string& eventName, const std::string& param1, const AnalyticsValue& value1,
                          const std::string& param2, const AnalyticsValue& value2, const std::string& param3,
                          const AnalyticsValue& value3, const std::string& param4, const AnalyticsValue& value4,
                          const std::string& param5, const AnalyticsValue& value5);
    static void SendEvent(const std::string& eventName, const std::string& param1, const AnalyticsValue& value1,
                          const std::string& param2, const AnalyticsValue& value2, const std::string& param3,
                          const AnalyticsValue& value3, const std::string& param4, const AnalyticsValue& value4,
                          const std::string& param5, const AnalyticsValue& value5, const std::string& param6,
                          const AnalyticsValue& value6);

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
