// throngway: the game. Parses the command line and hands over to GameApp.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/GameApp.h"

int main(int argc, char** argv) {
    AppOptions options;
    CLI::App cli{"Throngway: steer a crowd through the city, one finger at a time."};
    cli.add_flag("--headless", options.headless, "Run without a window or sound, on a fixed 1/60 s clock");
    cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    uint32_t seed = 0;
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the game's random numbers (same seed, same game)");
    cli.add_option("--content", options.contentDir, "Content folder (default: the installed or source content/)");
    cli.add_option("--data-dir", options.dataDir, "Folder for saved progress (default: $XDG_DATA_HOME/throngway)");
    cli.add_option("--remote-config", options.remoteConfig,
                   "Remote settings: an http(s) address or a local JSON file (default: the build settings)");
    cli.add_option("--window", options.windowSize, "Window size in points, WxH (default 540x960)");
    cli.add_option("--screenshot", options.screenshotPath, "Write a PNG of frame N (--frames N) and exit");
    cli.add_flag("--autoplay", options.autoplay, "Let the bot play: it steers the crowd through the touch stick");
    cli.add_option("--levels", options.levels,
                   "With --autoplay: play this many levels, print one JSON line per level, and exit")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--validate", options.validate, "Load every content file, report every error, and exit");
    cli.add_flag("--dev", options.dev, "Development build: the developer menu and the on-screen console");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return GameApp::kExitBadInput;
    }
    if (seedOption->count() > 0) options.seed = seed;
    if (options.levels > 0 && !options.autoplay) {
        std::fprintf(stderr, "error: --levels needs --autoplay\n");
        return GameApp::kExitBadInput;
    }
    if (!options.screenshotPath.empty() && options.headless) {
        std::fprintf(stderr, "error: --screenshot needs the renderer; drop --headless (it works without a display)\n");
        return GameApp::kExitBadInput;
    }
    if (options.contentDir.empty()) options.contentDir = GameApp::DefaultContentDir(argc > 0 ? argv[0] : nullptr);
    return GameApp(options).Run();
}
