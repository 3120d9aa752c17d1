#include "app/GameApp.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/DelayedLog.h"
#include "app/Spinner.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/anim/AnimatorManager.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ParticleSystemManager.h"
#include "platform/time/FrameLoop.h"
#include "platform/tween/TweenManager.h"

namespace fs = std::filesystem;

namespace {
volatile std::sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) { g_interrupted = 1; }

void RegisterAppTypes() {
    RegisterPlatformTypes();
    RegisterPhysicsTypes();
    RegisterAnimationTypes();
    RegisterParticleTypes();
    ComponentFactory::Register<Spinner>();
    ComponentFactory::Register<DelayedLog>();
}

// The content database with every asset kind the engine knows.
AssetDatabase* AddAssets(Engine& engine, const std::string& contentDir) {
    auto* assets = engine.AddSubsystem(std::make_unique<AssetDatabase>(contentDir));
    RegisterAnimationAssetKinds(*assets);
    return assets;
}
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

std::string GameApp::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "throngway").string();
    if (const char* home = std::getenv("HOME"); home && *home) return (fs::path(home) / ".local/share/throngway").string();
    return (fs::temp_directory_path() / "throngway").string();
}

int GameApp::Validate(const std::string& contentDir) {
    Engine engine;
    AssetDatabase* assets = AddAssets(engine, contentDir);
    std::vector<ContentError> errors = assets->ValidateAll();
    for (const ContentError& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "content check failed: %zu error(s) in %s\n", errors.size(), contentDir.c_str());
        return kExitBadInput;
    }
    std::printf("content OK: %s\n", contentDir.c_str());
    return kExitOk;
}

int GameApp::Run() {
    RegisterAppTypes();
    const std::string contentDir = options_.contentDir.empty() ? DefaultContentDir(nullptr) : options_.contentDir;
    if (!fs::is_directory(contentDir)) {
        std::fprintf(stderr, "error: content folder '%s' does not exist\n", contentDir.c_str());
        return kExitBadInput;
    }
    if (options_.validate) return Validate(contentDir);

    const std::string dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir) || access(dataDir.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "error: data folder '%s' cannot be created or written: %s\n", dataDir.c_str(),
                     ec ? ec.message().c_str() : "not writable");
        return kExitBadInput;
    }

    uint32_t seed = options_.seed ? *options_.seed
                                  : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);

    // Subsystems step in this order within each phase of the frame.
    Engine engine;
    engine.AddSubsystem(std::make_unique<PhysicsWorld>());
    engine.AddSubsystem(std::make_unique<TweenManager>());
    engine.AddSubsystem(std::make_unique<AnimatorManager>());
    engine.AddSubsystem(std::make_unique<ParticleSystemManager>());
    AssetDatabase* assets = AddAssets(engine, contentDir);
    Debug::Log("throngway: seed " + std::to_string(seed) + (options_.headless ? ", headless" : ""));
    if (!assets->LoadScene("scenes/main")) {
        for (const ContentError& e : assets->errors()) std::fprintf(stderr, "%s\n", e.ToString().c_str());
        std::fprintf(stderr, "error: the game cannot start with broken content\n");
        return kExitBadInput;
    }

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    FrameLoop loop(engine);
    loop.beforeFrame = [] { return g_interrupted == 0; };
    int64_t frames = loop.Run(options_.headless, options_.frames);
    Debug::Log("throngway: " + std::to_string(frames) + " frames, game time " + std::to_string(engine.clock().time) + " s");
    return kExitOk;
}
