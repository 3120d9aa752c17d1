#pragma once
#include <string>

// The fixed identifiers and keys of this build, read once at start from
// content/build_settings.json (format in content/README.md) and never changed after.
// Until Apply() runs every value is empty.
class CoreConfig {
public:
    // Every value of the settings file; the services that need them read Current().
    struct Settings {
        std::string bundleIOS;
        std::string bundleAndroid;
        std::string appIdIOS;
        std::string analyticsKeyIOS;
        std::string analyticsKeyAndroid;   // event-analytics SDK
        std::string attributionKey;
        std::string attributionDevKey;     // install-attribution SDK
        std::string adSdkKey;              // ad mediation SDK
        std::string interstitialAdUnitId;
        std::string rewardedAdUnitId;
        std::string bannerAdUnitId;
        std::string storePageUrl;          // the store's details page, ending in "?id="
        std::string socialPageUrl;         // default of the remote "url_instargam"
        std::string remoteSettingsUrl;     // empty: no fetch, defaults and cache only
    };

    static constexpr const char* kFileName = "build_settings.json";

    // Reads a settings file. False with a message naming the file and the key when the file
    // is missing, is not a JSON object, lacks a key or has a value that is not text.
    static bool Load(const std::string& path, Settings& out, std::string& error);
    static void Apply(const Settings& settings);
    static const Settings& Current();

    static const std::string& BundleIOS() { return Current().bundleIOS; }
    static const std::string& BundleAndroid() { return Current().bundleAndroid; }
    static const std::string& AppID_IOS() { return Current().appIdIOS; }
    static const std::string& AnalyticsKeyIOS() { return Current().analyticsKeyIOS; }
    static const std::string& AnalyticsKeyAndroid() { return Current().analyticsKeyAndroid; }
    static const std::string& AttributionKey() { return Current().attributionKey; }

    // The application's page in the phone's store: the details-page address + BundleAndroid.
    static std::string GetMyURL();
};
