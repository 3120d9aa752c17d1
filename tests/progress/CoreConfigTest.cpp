/*
 * Checks that the settings file shipped with the content loads and has the expected shape, that a
 * bad file is refused with a message saying what is wrong, and that the progress services start
 * from it. Load fills a Settings value, and Apply makes that value what the static getters of
 * CoreConfig answer. The service tests keep their data in temporary folders, and check both a full
 * start with a fetched override and failed starts that must leave no store or remote settings in
 * the engine.
 */
#include <fstream>

#include "platform/store/KeyValueStore.h"
#include "platform/store/RemoteSettings.h"
#include "platform/store/TrustedClock.h"
#include "progress/CoreConfig.h"
#include "progress/ProgressServices.h"
#include "progress/Stats.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/store/LogCapture.h"
#include "tests/TempFolder.h"

namespace {

using storetest::LogCapture;

const std::string kContent = THRONGWAY_SOURCE_CONTENT_DIR;

std::string ShippedSettings() {
    // A file that cannot be opened gives an empty string here, not an error.
    std::ifstream in(kContent + "/" + CoreConfig::kFileName);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CoreConfigTest, TheShippedSettingsLoadAndHoldTheFormsTheServicesExpect) {
    CoreConfig::Settings s;
    std::string error;
    ASSERT_TRUE(CoreConfig::Load(kContent + "/" + CoreConfig::kFileName, s, error)) << error;
    struct Form {
        // Refers into s, so s must outlive the table.
        const std::string& value;
        size_t length;
        const char* allowed;
    };
    const char* hex = "0123456789abcdef";
    const char* upperDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const char* alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // A named string, since the table keeps only the pointer from c_str().
    const std::string sdkChars = std::string(alnum) + "-_";
    const Form forms[] = {
        {s.analyticsKeyAndroid, 20, upperDigits}, {s.attributionDevKey, 22, alnum},
        {s.adSdkKey, 86, sdkChars.c_str()},       {s.interstitialAdUnitId, 16, hex},
        {s.rewardedAdUnitId, 16, hex},            {s.bannerAdUnitId, 16, hex},
    };
    for (const Form& f : forms) {
        // The length check is needed beside the next one: an empty value has no forbidden
        // character and would pass that.
        EXPECT_EQ(f.value.size(), f.length) << f.value;
        EXPECT_EQ(f.value.find_first_not_of(f.allowed), std::string::npos) << f.value;
    }
    EXPECT_NE(s.bundleAndroid.find('.'), std::string::npos);
    // The page address has to end in ?id= because GetMyURL() appends the bundle name straight to
    // it.
    EXPECT_TRUE(s.storePageUrl.starts_with("https://") && s.storePageUrl.ends_with("?id=")) << s.storePageUrl;
    EXPECT_TRUE(s.socialPageUrl.starts_with("https://")) << s.socialPageUrl;
    EXPECT_EQ(s.bundleIOS, s.bundleAndroid);
    EXPECT_TRUE(s.appIdIOS.empty() && s.analyticsKeyIOS.empty() && s.attributionKey.empty());
    EXPECT_TRUE(s.remoteSettingsUrl.empty());

    CoreConfig::Apply(s);
    EXPECT_EQ(CoreConfig::GetMyURL(), s.storePageUrl + s.bundleAndroid);
    EXPECT_EQ(CoreConfig::AnalyticsKeyAndroid(), s.analyticsKeyAndroid);
}

struct BadSettings {
    const char* name;
    std::string text;  // empty: no file at all
    const char* mentions;
};

class CoreConfigBadFileTest : public ::testing::TestWithParam<BadSettings> {};

TEST_P(CoreConfigBadFileTest, IsRefusedWithAMessageNamingFileAndKey) {
    TempFolder dir;
    if (!GetParam().text.empty()) dir.Write(CoreConfig::kFileName, GetParam().text);
    CoreConfig::Settings s;
    // A marker: a failed Load must leave the caller's settings as they were.
    s.bundleAndroid = "untouched";
    std::string error;
    EXPECT_FALSE(CoreConfig::Load(dir.File(CoreConfig::kFileName), s, error));
    EXPECT_NE(error.find(dir.File(CoreConfig::kFileName)), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    EXPECT_EQ(s.bundleAndroid, "untouched");
}

// The shipped file with the line of `key` replaced by `line`.
std::string Edited(const std::string& key, const std::string& line) {
    std::string text = ShippedSettings();
    // The cut runs from the key's opening quote up to the newline, so the old comma goes too and
    // the new line must bring its own if more entries follow. A key that is not in the file makes
    // replace() throw std::out_of_range.
    const size_t start = text.find("\"" + key + "\"");
    const size_t end = text.find('\n', start);
    return text.replace(start, end - start, line);
}

// GoogleTest builds these cases before any test runs, so Edited() reads the shipped file that
// early. They go from no file, through text that does not parse and an array that does, to one
// absent key and one value of the wrong type.
INSTANTIATE_TEST_SUITE_P(
    Files, CoreConfigBadFileTest,
    ::testing::Values(BadSettings{"Missing", "", "missing"}, BadSettings{"NotJson", "{\"bundle_ios\": ", "JSON"},
                      BadSettings{"NotAnObject", "[\"bundle_ios\"]", "JSON object"},
                      BadSettings{"KeyMissing", Edited("ad_unit_banner", "\"unknown\": \"\","),
                                  "\"ad_unit_banner\" is missing"},
                      BadSettings{"WrongType", Edited("remote_settings_url", "\"remote_settings_url\": 5"),
                                  "\"remote_settings_url\" must be a text"}),
    [](const auto& info) { return std::string(info.param.name); });

class ProgressServicesTest : public EngineTest {
protected:
    // Stats is reached through a static instance that outlives the test, so its state is dropped
    // here before the next one.
    ~ProgressServicesTest() override { Stats::Reset(); }
    TempFolder data;
    LogCapture log;
};

TEST_F(ProgressServicesTest, StartsTheStoreClockAndRemoteSettingsAndFetchesTheOverride) {
    data.Write("answer.json", R"({"skip_levels_num": 4})");
    std::string error;
    // A plain file path serves as the remote address, so the fetch needs no network.
    ASSERT_TRUE(StartProgressServices(engine, data.File("store"), kContent, data.File("answer.json"), error)) << error;
    ASSERT_TRUE(engine.GetSubsystem<KeyValueStore>());
    ASSERT_TRUE(engine.GetSubsystem<TrustedClock>());
    auto* remote = engine.GetSubsystem<RemoteSettings>();
    ASSERT_TRUE(remote);
    EXPECT_FALSE(CoreConfig::BundleAndroid().empty());

    Stats& stats = Stats::Instance();
    stats.SetCoins(12);
    // Startup does not wait for the fetch, so the test must; a frame then runs before Stats is
    // asked.
    ASSERT_TRUE(remote->WaitForFetch(30.0));
    Frames(1);
    EXPECT_TRUE(stats.IsRemoteConfigUpdated());
    // The fallback is 3, so a 4 has to come from answer.json.
    EXPECT_EQ(stats.GetRemoteInt("skip_levels_num", 3), 4);
    EXPECT_TRUE(std::filesystem::exists(data.File("store/") + KeyValueStore::kFileName));
    EXPECT_TRUE(std::filesystem::exists(data.File("store/") + RemoteSettings::kCacheFileName));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ProgressServicesTest, BadSettingsOrAnUnusableDataFolderStartNothing) {
    TempFolder emptyContent;
    data.Write("a_file", "x");
    const std::pair<std::string, std::string> starts[] = {
        {data.File("store"), emptyContent.path()},  // no settings file
        {data.File("a_file"), kContent},            // the data folder is a file
    };
    // Both starts use the same engine, so whatever a failed start left behind would still be there
    // for the next.
    for (const auto& [dataFolder, contentFolder] : starts) {
        std::string error;
        EXPECT_FALSE(StartProgressServices(engine, dataFolder, contentFolder, "", error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(engine.GetSubsystem<KeyValueStore>());
        EXPECT_FALSE(engine.GetSubsystem<RemoteSettings>());
    }
}

}  // namespace
