/*
 * Turns the settings files and the data folder into the subsystems that the engine runs with.
 * StartGameServices works in two halves: first the steps that can fail the start, reading both
 * settings files and opening five analytics sinks, then the audio set-up and the hand-over to the
 * engine, after which no path returns false. Keeping that order is what leaves the engine
 * untouched on failure. Registering the component types is a separate step that needs no engine.
 */
#include "services/GameServices.h"

#include <filesystem>
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/AppMetricsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/EngineAnalytics.h"
#include "platform/sdk/EventAnalyticsSdk.h"
#include "platform/sdk/FileAnalyticsSink.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/ScreenAdPresenter.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/sdk/UrlOpener.h"
#include "services/Analytics.h"
#include "services/MetricsReporter.h"
#include "services/SoundsMan.h"
#include "services/TimerCall.h"
#include "services/VibroProc.h"
#include "ui/UIProc.h"

namespace fs = std::filesystem;

namespace {
std::unique_ptr<AnalyticsSink> OpenSink(const fs::path& dataDir, const char* fileName, std::string& error) {
    return FileAnalyticsSink::Open((dataDir / fileName).string(), error);
}
}  // namespace

bool GameServiceFiles::Read(const std::string& contentDir, std::vector<std::string>& errors) {
    // The caller's list may already hold messages, so success means that this call added none:
    // with 2 on entry and 3 at the end the result is false.
    const size_t before = errors.size();
    auto read = [&](const char* name, auto parse) {
        const std::string path = (fs::path(contentDir) / name).string();
        std::string text, problem;
        // The parser sees only the text, so the path is put in front of its message here; a read
        // problem is passed on as it came.
        if (!JsonReader::ReadFile(path, text, problem, JsonLimits{}.maxBytes)) errors.push_back(problem);
        else if (!parse(text, problem)) errors.push_back(path + ": " + problem);
    };
    read(kAdsFile, [this](const std::string& text, std::string& problem) { return AdNetworkSettings::Parse(text, ads, problem); });
    // Runs even when the adverts file was bad, so one call can report both files.
    read(kSoundsFile, [this](const std::string& text, std::string& problem) { return SoundBank::Parse(text, sounds, problem); });
    return errors.size() == before;
}

bool StartGameServices(Engine& engine, const std::string& dataDir, const std::string& contentDir, bool headless,
                       std::string& error) {
    GameServiceFiles files;
    // Read returns false only after adding a message, so front() exists. Only the first problem
    // reaches the caller, even when both files are bad.
    if (std::vector<std::string> problems; !files.Read(contentDir, problems)) {
        error = problems.front();
        return false;
    }

    const fs::path data(dataDir);
    std::unique_ptr<AnalyticsSink> events = OpenSink(data, "analytics-events.jsonl", error);
    // Each sink is opened only if the one before it opened. The first failure therefore turns the
    // rest into null without another call that could overwrite its message in error.
    std::unique_ptr<AnalyticsSink> engineEvents = events ? OpenSink(data, "analytics-engine.jsonl", error) : nullptr;
    std::unique_ptr<AnalyticsSink> metrics = engineEvents ? OpenSink(data, "analytics-metrics.jsonl", error) : nullptr;
    std::unique_ptr<AnalyticsSink> attribution = metrics ? OpenSink(data, "analytics-attribution.jsonl", error) : nullptr;
    std::unique_ptr<AnalyticsSink> social = attribution ? OpenSink(data, "analytics-social.jsonl", error) : nullptr;
    // The last link stands for the whole chain: social is non-null only when all five opened.
    // Sinks opened before a failure are released by their unique_ptrs.
    if (!social) return false;

    std::unique_ptr<AudioBackend> backend;
    if (!headless) {
        // Kept apart from error, because a missing sound device is only logged and does not fail
        // the start.
        std::string reason;
        if (auto device = SdlAudioBackend::Open(reason)) {
            Debug::Log("audio: SDL device (" + device->driverName() + ")");
            backend = std::move(device);
        } else {
            Debug::LogWarning("audio: " + reason + "; the game plays silent");
        }
    }
    // Covers both the headless start and a device that did not open, so AudioSystem gets a backend
    // either way.
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    auto audio = std::make_unique<AudioSystem>(std::move(backend));
    // Must come before the hand-over below, which leaves audio null.
    audio->AddSounds(files.sounds);

    engine.AddSubsystem(std::move(audio));
    // files.ads is passed without a move because the presenter's arguments read it in the same
    // call, and the order in which arguments are evaluated is not fixed.
    engine.AddSubsystem(std::make_unique<AdNetwork>(
        files.ads, std::make_unique<ScreenAdPresenter>(files.ads.closeEarly, files.ads.closeEarlyAfterSeconds)));
    engine.AddSubsystem(std::make_unique<EventAnalyticsSdk>(std::move(events)));
    engine.AddSubsystem(std::make_unique<EngineAnalytics>(std::move(engineEvents)));
    engine.AddSubsystem(std::make_unique<AppMetricsSdk>(std::move(metrics)));
    engine.AddSubsystem(std::make_unique<AttributionSdk>(std::move(attribution)));
    engine.AddSubsystem(std::make_unique<SocialSdk>(std::move(social)));
    engine.AddSubsystem(std::make_unique<Haptics>());
    engine.AddSubsystem(std::make_unique<UrlOpener>());
    return true;
}

void RegisterServiceTypes() {
    ComponentFactory::Register<AudioSource>();
    ComponentFactory::Register<UIProc>();
    ComponentFactory::Register<Analytics>();
    ComponentFactory::Register<MetricsReporter>();
    ComponentFactory::Register<SoundsMan>();
    ComponentFactory::Register<VibroProc>();
    ComponentFactory::Register<TimerCall>();
}
