#pragma once
#include <string>

#include "platform/store/TrustedClock.h"

class Engine;

// Starts everything under Stats for the program, once, before the first frame: opens the
// store in `dataFolder`, reads `<contentFolder>/build_settings.json` into CoreConfig, adds
// the KeyValueStore, TrustedClock and RemoteSettings subsystems to `engine` and starts the
// remote-settings fetch from `remoteSettingsOverride`, or else the settings file's
// "remote_settings_url" (empty: no fetch; the cached answer and the defaults serve).
// False, with `error` saying what is wrong, for bad settings or a store that cannot be
// opened; nothing is added to the engine then. The trusted clock reads `clock`; a recorded
// run and its replay give it a clock of their own, and a replay, which hands in the
// recorded answers, asks for no fetch (`fetchRemoteSettings` false).
bool StartProgressServices(Engine& engine, const std::string& dataFolder, const std::string& contentFolder,
                           const std::string& remoteSettingsOverride, std::string& error,
                           TrustedClock::Source clock = TrustedClock::DeviceNow, bool fetchRemoteSettings = true);
