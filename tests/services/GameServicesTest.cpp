/*
 * Starts the whole service layer through StartGameServices, with a temporary folder for the
 * analytics files and a content folder for the settings. A good start must leave the subsystems on
 * the engine and the analytics files on disk. A refused start must name the offending file in its
 * error and leave no subsystem behind. The last test checks that the service components can be
 * found by name once their types are registered.
 */
#include <filesystem>

#include "platform/audio/AudioSystem.h"
#include "platform/core/ComponentFactory.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/AppMetricsSdk.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/sdk/UrlOpener.h"
#include "services/GameServices.h"
#include "tests/platform/EngineFixture.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class GameServicesTest : public EngineTest {
protected:
    TempFolder data;
};

TEST_F(GameServicesTest, StartsEveryServiceFromTheGamesContent) {
    std::string error;
    ASSERT_TRUE(StartGameServices(engine, data.path(), THRONGWAY_SOURCE_CONTENT_DIR, true, error)) << error;
    ASSERT_NE(engine.GetSubsystem<AudioSystem>(), nullptr);
    EXPECT_STREQ(engine.GetSubsystem<AudioSystem>()->backend().name(), "silent");
    EXPECT_NE(engine.GetSubsystem<AudioSystem>()->FindClip("car_unlock"), nullptr);
    EXPECT_NE(engine.GetSubsystem<AdNetwork>(), nullptr);
    EXPECT_NE(engine.GetSubsystem<Haptics>(), nullptr);
    EXPECT_NE(engine.GetSubsystem<UrlOpener>(), nullptr);
    EXPECT_NE(engine.GetSubsystem<SocialSdk>(), nullptr);

    engine.GetSubsystem<AppMetricsSdk>()->ReportEvent("level_start", {{"level", 1}});
    for (const char* file : {"analytics-events.jsonl", "analytics-engine.jsonl", "analytics-metrics.jsonl",
                             "analytics-attribution.jsonl", "analytics-social.jsonl"})
        EXPECT_TRUE(fs::exists(fs::path(data.path()) / file)) << file;
    // The file is read while the engine is still running, so the event must already be on disk
    // when ReportEvent has returned.
    EXPECT_NE(data.Read("analytics-metrics.jsonl").find("\"level_start\""), std::string::npos);
}

TEST_F(GameServicesTest, BadOrMissingSettingsRefuseToStartAndAddNothing) {
    // A million nested arrays are far past the parser's limit of 128 levels; the start has to fail
    // with an error that names the limit. The string must outlive the table below, which holds
    // bare pointers into it.
    const std::string deep = "{\"sounds\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}";
    const std::pair<const char*, const char*> cases[] = {
        {"ads_simulation.json", "{\"fill_rate\": 2}"},
        {"ads_simulation.json", deep.c_str()},
        {"sounds.json", "{\"sounds\": {\"coin\": {\"wave\": \"sine\"}}}"},
        {"sounds.json", deep.c_str()},
        {"sounds.json", nullptr},
    };
    // Each case begins with good copies of both settings files and then spoils just one, so the
    // error can only come from that file. A null text means the file is removed instead of
    // overwritten.
    for (const auto& [file, text] : cases) {
        SCOPED_TRACE(file);
        TempFolder fresh;
        for (const char* name : {"ads_simulation.json", "sounds.json"})
            fs::copy_file(fs::path(THRONGWAY_SOURCE_CONTENT_DIR) / name, fs::path(fresh.path()) / name);
        if (text)
            fresh.Write(file, text);
        else
            fs::remove(fs::path(fresh.path()) / file);
        // A new engine for each case keeps one refused start from affecting the next. The data
        // folder is shared on purpose: the check after the loop then covers all the cases
        // together.
        Engine other;
        std::string error;
        EXPECT_FALSE(StartGameServices(other, data.path(), fresh.path(), true, error));
        EXPECT_NE(error.find(file), std::string::npos) << error;
        // Compares pointers, not contents: only the table rows made from deep.c_str() match, and
        // only they must report the nesting limit.
        if (text == deep.c_str()) {
            EXPECT_NE(error.find("nested deeper than 128 levels"), std::string::npos) << error;
        }
        EXPECT_EQ(other.GetSubsystem<EngineSubsystem>(), nullptr);
    }
    EXPECT_TRUE(fs::is_empty(data.path())) << "no analytics file is started for a refused start";
}

TEST_F(GameServicesTest, AnUnwritableDataFolderIsAClearError) {
    std::string error;
    // The content folder is the good one, so the refusal comes from the data folder, and the error
    // names the events file.
    EXPECT_FALSE(StartGameServices(engine, "/nonexistent-throngway", THRONGWAY_SOURCE_CONTENT_DIR, true, error));
    EXPECT_NE(error.find("analytics-events.jsonl"), std::string::npos) << error;
    EXPECT_EQ(engine.GetSubsystem<EngineSubsystem>(), nullptr);
}

TEST_F(GameServicesTest, ContentCanNameTheServiceComponents) {
    RegisterServiceTypes();
    RegisterServiceTypes();  // twice is fine
    for (const char* type : {"AudioSource", "UIProc", "Analytics", "MetricsReporter", "SoundsMan", "VibroProc", "TimerCall"})
        EXPECT_NE(ComponentFactory::Find(type), nullptr) << type;
    ASSERT_NE(ComponentFactory::Find("AudioSource")->FindField("clip"), nullptr);
}

}  // namespace
