#include "app/GameApp.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/BalanceRun.h"
#include "app/ProgramVersion.h"
#include "app/ReplaySession.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneHash.h"
#include "platform/render/RenderStart.h"
#include "platform/render/RenderSystem.h"
#include "platform/time/FrameLoop.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UiSystem.h"
#include "platform/store/KeyValueStore.h"
#include "progress/CoreConfig.h"
#include "progress/ProgressServices.h"
#include "progress/Stats.h"
#include "services/ADs.h"
#include "services/GameServices.h"
#include "game/AutoPlayer.h"
#include "game/GameTypes.h"

namespace fs = std::filesystem;

namespace {
// Ctrl+C or SIGTERM: the frame under way finishes and the run ends before the next one. The
// handler is reset by the first signal, so a second one ends a program that hangs at once.
volatile std::sig_atomic_t g_signal = 0;
void OnSignal(int signal) { g_signal = signal; }

void CatchEndSignals() {
    struct sigaction action{};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

const char* SignalName(int signal) { return signal == SIGINT ? "SIGINT (Ctrl+C)" : "SIGTERM"; }

}  // namespace

std::string GameApp::DefaultContentDir(const char* argv0) {
    // An installed build keeps its content beside the binary's prefix; a build tree uses the sources.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    fs::path installed = exe.parent_path().parent_path() / "share" / "throngway" / "content";
    if (!ec && fs::is_directory(installed / "scenes")) return installed.string();
    return THRONGWAY_SOURCE_CONTENT_DIR;
}

int GameApp::Validate(const std::string& contentDir) {
    Engine engine;
    AssetDatabase* assets = AddGameContent(engine, contentDir);
    std::vector<std::string> errors;
    for (const ContentError& e : assets->ValidateAll()) errors.push_back(e.ToString());
    // The settings files, read the way the start reads them.
    CoreConfig::Settings settings;
    if (std::string error; !CoreConfig::Load((fs::path(contentDir) / CoreConfig::kFileName).string(), settings, error))
        errors.push_back(error);
    GameServiceFiles services;
    services.Read(contentDir, errors);
    // The screens' faces, found the way the start finds them.
    if (auto* ui = engine.AddSubsystem(std::make_unique<UiSystem>()); !ui->fonts().Load()) errors.push_back(ui->fonts().error());
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "content check failed: %zu error(s) in %s\n", errors.size(), contentDir.c_str());
        return kExitBadInput;
    }
    std::printf("content OK: %s\n", contentDir.c_str());
    return kExitOk;
}

int GameApp::Run() {
    RegisterProgramTypes();
    const std::string contentDir = options_.contentDir.empty() ? DefaultContentDir(nullptr) : options_.contentDir;
    if (!fs::is_directory(contentDir)) {
        std::fprintf(stderr, "error: content folder '%s' does not exist\n", contentDir.c_str());
        return kExitBadInput;
    }
    if (options_.validate) return Validate(contentDir);
    if (options_.seeds > 0) return BalanceRun(options_, contentDir).Run();

    // Made first so that what listens to it (a recording, a replay) lets go before it goes.
    Engine engine;
    std::unique_ptr<ReplaySession> session;
    std::string error;
    options_.contentDir = contentDir;
    if (!options_.replayPath.empty() && !(session = ReplaySession::OpenReplay(kProgramVersion, options_, error))) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return kExitBadInput;
    }

    const std::string dataDir = options_.dataDir.empty() ? KeyValueStore::DefaultDataFolder() : options_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir) || access(dataDir.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "error: data folder '%s' cannot be created or written: %s\n", dataDir.c_str(),
                     ec ? ec.message().c_str() : "not writable");
        return kExitBadInput;
    }

    CatchEndSignals();
    uint32_t seed = options_.seed ? *options_.seed
                                  : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);
    Debug::SetDebugBuild(options_.dev);
    if (!options_.recordPath.empty() &&
        !(session = ReplaySession::StartRecording(kProgramVersion, options_, seed, error))) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return kExitBadInput;
    }
    ADs::SetDevelopmentBuild(options_.dev);  // rewarded buttons pay at once, without an advert

    // Subsystems step in this order within each phase of the frame.
    UiSystem* ui = AddGameSystems(engine);
    if (!ui->fonts().Load()) {
        std::fprintf(stderr, "error: %s\n", ui->fonts().error().c_str());
        return kExitBadInput;
    }
    AssetDatabase* assets = AddGameContent(engine, contentDir);

    RenderStartOptions renderOptions;
    renderOptions.headless = options_.headless;
    renderOptions.windowSize = options_.windowSize;
    renderOptions.iconPath = (fs::path(contentDir) / "icons" / "throngway-256.png").string();
    renderOptions.screenshotPath = options_.screenshotPath;
    renderOptions.screenshotFrame = options_.screenshotPath.empty() ? -1 : (options_.frames > 0 ? options_.frames : 180);
    renderOptions.screenshotFolder = dataDir + "/screenshots";
    std::string renderError;
    if (!StartRenderer(engine, renderOptions, renderError)) {
        std::fprintf(stderr, "error: %s\n", renderError.c_str());
        return kExitBadInput;
    }
    auto* render = engine.GetSubsystem<RenderSystem>();
    Debug::Log("throngway: seed " + std::to_string(seed) + (options_.headless ? ", headless" : "") +
               (options_.dev ? ", development build" : ""));
    const TrustedClock::Source clock = session ? session->Clock(engine) : TrustedClock::DeviceNow;
    // A recording notes the saved progress before anything can write to it.
    if (!StartProgressServices(engine, dataDir, contentDir, options_.remoteConfig, error, clock,
                               !session || !session->replaying()) ||
        (session && !session->Attach(engine, dataDir, error)) ||
        !StartGameServices(engine, dataDir, contentDir, options_.headless, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return kExitBadInput;
    }
    Stats& stats = Stats::Instance();
    Debug::Log("throngway: level " + std::to_string(stats.level()) + ", coins " + std::to_string(stats.coins()) +
               ", day " + std::to_string(stats.DaysFromStart()) + " since the first start");
    SceneManager* scenes = AddGameScenes(engine, *assets);
    if (!scenes->Load("scenes/main")) {
        for (const ContentError& e : assets->errors()) std::fprintf(stderr, "%s\n", e.ToString().c_str());
        std::fprintf(stderr, "error: the game cannot start with broken content\n");
        return kExitBadInput;
    }

    AutoPlayer* bot = nullptr;
    if (options_.autoplay) {
        bot = GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        Object::DontDestroyOnLoad(bot);  // it plays on when the game reloads its scene
        bot->m_levelsToPlay = options_.levels;
        // Standard output carries the run report alone; the log goes to standard error.
        bot->m_onLevelDone = [](const LevelReport& report) {
            std::printf("%s\n", report.ToJson().c_str());
            std::fflush(stdout);
        };
    }

    FrameLoop loop(engine);
    if (session) session->Hook(loop);
    Ref<AutoPlayer> botRef(bot);
    std::string endReason;  // what ended the run, when it was not the frame limit
    bool stoppedByPlayer = false;
    loop.beforeFrame = [render, botRef, &endReason, &stoppedByPlayer] {
        if (g_signal != 0) {
            endReason = std::string("the run was interrupted by ") + SignalName(g_signal);
            stoppedByPlayer = true;
        } else if (botRef && botRef->Finished()) {
            endReason = "the bot played all its levels";
        } else if (!render->PumpEvents()) {
            endReason = "the window was closed";
            stoppedByPlayer = true;
        } else {
            return true;
        }
        return false;
    };
    int64_t frameLimit = options_.frames;
    if (!options_.screenshotPath.empty() && frameLimit < 0) frameLimit = renderOptions.screenshotFrame;
    // A screenshot run is a test: it must not wait for the wall clock.
    bool simulatedClock = options_.headless || !options_.screenshotPath.empty();
    int64_t frames = loop.Run(simulatedClock, frameLimit);
    // However the run ended, what the player keeps is on disk before the program says it ended.
    if (auto* store = engine.GetSubsystem<KeyValueStore>()) store->Save();
    // The state fingerprint lets two runs from one seed be compared (they must match).
    char state[32];
    std::snprintf(state, sizeof state, "%016llx", static_cast<unsigned long long>(SceneStateHash(engine.scene())));
    Debug::Log("throngway: " + std::to_string(frames) + " frames, game time " + std::to_string(engine.clock().time) +
               " s, state " + state);
    if (session) {
        // However the run ended, a recording is written; a replay stopped by the player is not compared.
        std::string message;
        const bool done = session->Finish(stoppedByPlayer, message);
        std::fprintf(stderr, "%s%s\n", done ? "throngway: " : "error: ", message.c_str());
        if (!done) return kExitFailure;
    }
    if (const int signal = g_signal; signal != 0) {
        std::fprintf(stderr, "throngway: interrupted by %s after %lld frames; the progress so far is saved\n",
                     SignalName(signal), static_cast<long long>(frames));
        return 128 + signal;  // what a shell reports for a program the signal ended
    }
    if (!engine.quitError().empty()) {
        std::fprintf(stderr, "error: %s\n", engine.quitError().c_str());
        return kExitBadInput;
    }
    if (!options_.screenshotPath.empty() && render->screenshotsWritten() == 0) {
        if (endReason.empty()) endReason = frames == frameLimit ? "--frames ended the run" : "the game quit";
        const std::string why = !render->screenshotError().empty()
                                    ? render->screenshotError()
                                    : endReason + " at frame " + std::to_string(frames) + ", before frame " +
                                          std::to_string(renderOptions.screenshotFrame);
        std::fprintf(stderr, "error: no screenshot was written: %s\n", why.c_str());
        return kExitFailure;
    }
    return kExitOk;
}
