/*
 * Reads the build settings from a JSON file and holds one copy for the whole program. Load only
 * parses and checks, Apply puts the result in place, and Current and the getters built on it read
 * that copy. A caller can therefore load, see the error and stop without having changed the live
 * settings.
 */
#include "progress/CoreConfig.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "platform/core/JsonReader.h"

namespace {

// A function-local static is built on first use, so a read during another file's static
// initialisation still finds a constructed object.
CoreConfig::Settings& Values() {
    static CoreConfig::Settings values;
    return values;
}

}  // namespace

bool CoreConfig::Load(const std::string& path, Settings& out, std::string& error) {
    nlohmann::json file;
    if (std::string problem; !JsonReader::ParseFile(path, file, problem)) {
        error = "build settings " + problem;
        return false;
    }
    if (!file.is_object()) {
        error = "build settings '" + path + "': not a JSON object";
        return false;
    }
    // Filled separately and moved to `out` only at the end, so a failure halfway leaves the
    // caller's settings untouched.
    Settings read;
    // Pairs each JSON key with the member it fills. A new setting needs a line here, and the key
    // then becomes compulsory in the file. Keys not listed are ignored.
    const std::pair<const char*, std::string Settings::*> keys[] = {
        {"bundle_ios", &Settings::bundleIOS},
        {"bundle_android", &Settings::bundleAndroid},
        {"app_id_ios", &Settings::appIdIOS},
        {"analytics_key_ios", &Settings::analyticsKeyIOS},
        {"analytics_key_android", &Settings::analyticsKeyAndroid},
        {"attribution_key", &Settings::attributionKey},
        {"attribution_dev_key", &Settings::attributionDevKey},
        {"ad_sdk_key", &Settings::adSdkKey},
        {"ad_unit_interstitial", &Settings::interstitialAdUnitId},
        {"ad_unit_rewarded", &Settings::rewardedAdUnitId},
        {"ad_unit_banner", &Settings::bannerAdUnitId},
        {"store_page_url", &Settings::storePageUrl},
        {"social_page_url", &Settings::socialPageUrl},
        {"remote_settings_url", &Settings::remoteSettingsUrl},
    };
    for (const auto& [key, field] : keys) {
        auto it = file.find(key);
        if (it == file.end()) {
            error = "build settings '" + path + "': key \"" + key + "\" is missing";
            return false;
        }
        // An empty text passes this check; only the type is tested.
        if (!it->is_string()) {
            error = "build settings '" + path + "': key \"" + key + "\" must be a text, not a " + it->type_name();
            return false;
        }
        read.*field = it->get<std::string>();
    }
    out = std::move(read);
    return true;
}

void CoreConfig::Apply(const Settings& settings) { Values() = settings; }

const CoreConfig::Settings& CoreConfig::Current() { return Values(); }

std::string CoreConfig::GetMyURL() { return Current().storePageUrl + Current().bundleAndroid; }
