#pragma once
#include <memory>
#include <string>

#include "platform/sdk/AnalyticsValue.h"

// The social-network SDK, started on the UI controller's first frame for its app-activation
// reports. One instance, made on first use.
class SocialMan {
public:
    static SocialMan& Instance();
    // Back to a fresh process's state (tests start a fresh engine each).
    static void Reset();

    void InitSocial();
    void OnSocialInitComplete();
    // Only once the SDK is initialised; the game itself sends nothing this way.
    void SendEvent(const std::string& name);
    void SendEvent(const std::string& name, const AnalyticsParams& parameters);

    bool IsInitialized = false;

private:
    SocialMan() = default;
    static std::unique_ptr<SocialMan> _instance;
};
