/*
 * Starts the social SDK and forwards events to it, looking it up in the current engine on each
 * call so that no pointer outlives an engine. InitSocial either activates an SDK that is already
 * up or starts it and continues in OnSocialInitComplete, which does the activation. Progress lines
 * go to the UI's debug output, if there is a UI.
 */
#include "services/SocialMan.h"

#include "platform/core/Engine.h"
#include "platform/sdk/SocialSdk.h"
#include "ui/UIProc.h"

std::unique_ptr<SocialMan> SocialMan::_instance;

namespace {
SocialSdk* Sdk() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSubsystem<SocialSdk>() : nullptr;
}

void DebugLine(const std::string& line) {
    if (UIProc* ui = UIProc::Instance()) ui->DebugOut(line);
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }
}  // namespace

SocialMan& SocialMan::Instance() {
    if (!_instance) _instance.reset(new SocialMan());
    return *_instance;
}

void SocialMan::Reset() { _instance.reset(); }

void SocialMan::InitSocial() {
    SocialSdk* sdk = Sdk();
    DebugLine(std::string("SOCIAL INIT: ") + TrueFalse(sdk && sdk->IsInitialized()));
    if (!sdk) return;
    // An SDK that is already up gets no second Init, so the completion callback does not run on
    // this path.
    if (sdk->IsInitialized()) {
        sdk->ActivateApp();
        return;
    }
    // The callback may come after a Reset(); it then reaches the instance of that time.
    sdk->Init([] { SocialMan::Instance().OnSocialInitComplete(); });
}

void SocialMan::OnSocialInitComplete() {
    SocialSdk* sdk = Sdk();
    const bool loggedIn = sdk && sdk->IsLoggedIn();
    DebugLine(std::string("SOCIAL LOGGED IN: ") + TrueFalse(loggedIn));
    if (sdk && sdk->IsInitialized()) sdk->ActivateApp();
    if (!loggedIn) IsInitialized = true;
}

void SocialMan::SendEvent(const std::string& name) {
    // The empty optional marks an event sent without parameters.
    if (SocialSdk* sdk = Sdk(); sdk && sdk->IsInitialized()) sdk->LogAppEvent(name, std::nullopt);
}

void SocialMan::SendEvent(const std::string& name, const AnalyticsParams& parameters) {
    if (SocialSdk* sdk = Sdk(); sdk && sdk->IsInitialized()) sdk->LogAppEvent(name, parameters);
}
