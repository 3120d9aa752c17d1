#include "progress/ProgressServices.h"

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/RemoteSettings.h"
#include "platform/store/TrustedClock.h"
#include "progress/CoreConfig.h"
#include "progress/Stats.h"

bool StartProgressServices(Engine& engine, const std::string& dataFolder, const std::string& contentFolder,
                           const std::string& remoteSettingsOverride, std::string& error,
                           TrustedClock::Source clock, bool fetchRemoteSettings) {
    CoreConfig::Settings settings;
    const std::string settingsPath = (std::filesystem::path(contentFolder) / CoreConfig::kFileName).string();
    if (!CoreConfig::Load(settingsPath, settings, error)) return false;

    auto store = KeyValueStore::Open(dataFolder, error);
    if (!store) return false;

    CoreConfig::Apply(settings);
    // The clock keeps its mark in the store, so the store goes in first and is freed last.
    KeyValueStore* storeRef = engine.AddSubsystem(std::move(store));
    engine.AddSubsystem(std::make_unique<TrustedClock>(*storeRef, std::move(clock)));
    RemoteSettings* remote = engine.AddSubsystem(std::make_unique<RemoteSettings>(dataFolder));
    if (fetchRemoteSettings) remote->Fetch(remoteSettingsOverride.empty() ? settings.remoteSettingsUrl : remoteSettingsOverride);
    Stats::Reset();  // a Stats made before the services were there would have no first-start day
    return true;
}
