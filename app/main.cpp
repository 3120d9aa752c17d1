// throngway: the game. Parses the command line and hands over to GameApp.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <limits>
#include <set>
#include <string>

#include "app/GameApp.h"
#include "app/OptionRules.h"

namespace {

// The one reader of numbers on the command line: decimal digits with an optional sign,
// inside [min, max]. (CLI11's own conversion reads "010" as octal, runs past the top of the
// range without a word and names a 309-digit bound.) Throws the message CLI11 prints.
template <class T>
T ReadNumber(const std::string& option, const std::string& text, T min, T max) {
    const std::string range = "; give a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    bool negative = !text.empty() && text[0] == '-';
    // The sign is skipped by hand because from_chars takes no leading plus, and no minus for an
    // unsigned type.
    const size_t digitsAt = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    unsigned long long magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data() + digitsAt, end, magnitude);
    // Refuses empty text, a lone sign, a second sign and anything left after the digits. Too many
    // digits pass here: from_chars still consumes them all and reports result_out_of_range, so the
    // user hears of the range instead.
    if (stop != end || digitsAt == text.size() || text[digitsAt] == '+' || text[digitsAt] == '-') {
        // Picks the wording only: "1.5" and "1e3" are "not a whole number", "abc" is "not a
        // number".
        const bool numeric = text.find_first_not_of("+-.0123456789eE") == std::string::npos &&
                             text.find_first_of("0123456789") != std::string::npos;
        throw CLI::ValidationError(option,
                                   "'" + text + "' is not " + (numeric ? "a whole number" : "a number") + range);
    }
    negative = negative && magnitude != 0;  // "-0" is 0
    // Compared as magnitudes, so no bound of T is ever passed on the way.
    const bool inRange = ec != std::errc::result_out_of_range &&
                         (negative ? min < 0 && magnitude - 1 <= static_cast<unsigned long long>(-(min + 1))
                                   : magnitude <= static_cast<unsigned long long>(max) &&
                                         (min <= 0 || magnitude >= static_cast<unsigned long long>(min)));
    // With min 0, "-5" fails because min is not negative; with min 1, "0" fails the lower bound.
    // With min -10, "-10" passes, since 10 - 1 = 9 and -(-10 + 1) = 9.
    if (!inRange) throw CLI::ValidationError(option, text + " is out of range" + range);
    if (!negative) return static_cast<T>(magnitude);
    // Negates one less than the magnitude, then subtracts the last one, so the lowest long long is
    // reached without overflow: 5 gives -4 - 1 = -5.
    return static_cast<T>(-static_cast<long long>(magnitude - 1) - 1);
}

// Takes the argument as a string so that ReadNumber does the conversion. The callback keeps a
// reference to `target`, which must live until parsing is done; a refused number leaves it
// unchanged.
template <class T>
CLI::Option* AddNumber(CLI::App& cli, const std::string& name, T& target, T min, T max, const std::string& help) {
    return cli
        .add_option_function<std::string>(
            name, [name, &target, min, max](const std::string& text) { target = ReadNumber(name, text, min, max); },
            help)
        ->type_name("INT");
}

// A path given as "" would quietly mean the default; say so instead.
const CLI::Validator kNotEmpty(
    [](std::string& value) {
        // CLI11 takes a non-empty result as the error message and an empty one as success.
        return value.empty() ? std::string("an empty path names no file or folder") : std::string();
    },
    "PATH");

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    CLI::App cli{"Throngway: steer a crowd through the city, one finger at a time."};
    cli.add_flag("--headless", options.headless, "Run without a window or sound, on a fixed 1/60 s clock");
    AddNumber<int64_t>(cli, "--frames", options.frames, 0, std::numeric_limits<int64_t>::max(),
                       "Stop after this many frames");
    // Read into a local first, so that the option's count, not its value, decides whether a seed
    // was given: --seed 0 is a seed like any other.
    uint32_t seed = 0;
    auto* seedOption = AddNumber<uint32_t>(cli, "--seed", seed, 0, std::numeric_limits<uint32_t>::max(),
                                           "Seed of the game's random numbers (same seed, same game)");
    cli.add_option("--content", options.contentDir, "Content folder (default: the installed or source content/)")
        ->check(kNotEmpty);
    cli.add_option("--data-dir", options.dataDir, "Folder for saved progress (default: $XDG_DATA_HOME/throngway)")
        ->check(kNotEmpty);
    cli.add_option("--remote-config", options.remoteConfig,
                   "Remote settings: an http(s) address or a local JSON file (default: the build settings)")
        ->check(kNotEmpty);
    cli.add_option("--window", options.windowSize, "Window size in points, WxH (default 540x960)");
    cli.add_option("--screenshot", options.screenshotPath, "Write a PNG of frame N (--frames N) and exit")
        ->check(kNotEmpty);
    cli.add_flag("--autoplay", options.autoplay, "Let the bot play: it steers the crowd through the touch stick");
    AddNumber<int>(cli, "--levels", options.levels, 1, std::numeric_limits<int>::max(),
                   "With --autoplay: play this many levels, print one JSON line per level, and exit");
    cli.add_flag("--validate", options.validate, "Load every content file, report every error, and exit");
    cli.add_flag("--dev", options.dev, "Development build: the developer menu and the on-screen console");
    cli.add_option("--record", options.recordPath,
                   "Write a replay of the run to FILE: its seed, options, content, saved progress and every input")
        ->check(kNotEmpty);
    cli.add_option("--replay", options.replayPath,
                   "Play the run recorded in FILE again (headless or in a window) and check it ends as it did")
        ->check(kNotEmpty);
    AddNumber<int>(cli, "--seeds", options.seeds, 1, 100000,
                   "With --report: play the levels from K seeds (--seed S and on, else 1..K), each from level 1");
    cli.add_option("--report", options.reportPath,
                   "With --autoplay --levels N: the balance report, the bot's report lines with their seeds, to FILE")
        ->check(kNotEmpty);
    AddNumber<int>(cli, "--jobs", options.jobs, 1, 256, "With --report: seeds played at once (default: one per core)");
    // The help request is itself a ParseError, so its handler must come first; otherwise --help
    // would end with the bad input code.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; its own exit code is dropped for the one the game uses
        // for bad input.
        cli.exit(e);
        return GameApp::kExitBadInput;
    }
    if (seedOption->count() > 0) options.seed = seed;
    // Collected by count, so an option given with its default value still takes part in the rules.
    std::set<std::string> given;
    for (const CLI::Option* option : cli.get_options())
        if (option->count() > 0) given.insert(option->get_name());
    if (const std::string clash = CheckReplayAndReportOptions(given); !clash.empty()) {
        std::fprintf(stderr, "error: %s\n", clash.c_str());
        return GameApp::kExitBadInput;
    }
    // --seeds accepts nothing below 1, so 0 here means it was not given. The rules above look at
    // `given`, so this default cannot set them off.
    if (!options.reportPath.empty() && options.seeds == 0) options.seeds = 1;
    // --levels starts at 1, so a positive value is enough to show that it was given.
    if (options.levels > 0 && !options.autoplay) {
        std::fprintf(stderr, "error: --levels needs --autoplay\n");
        return GameApp::kExitBadInput;
    }
    if (!options.screenshotPath.empty() && options.headless) {
        std::fprintf(stderr, "error: --screenshot needs the renderer; drop --headless (it works without a display)\n");
        return GameApp::kExitBadInput;
    }
    // kNotEmpty has refused an empty --content, so empty here means the option is absent. argv[0]
    // is read only when argc says there is one.
    if (options.contentDir.empty()) options.contentDir = GameApp::DefaultContentDir(argc > 0 ? argv[0] : nullptr);
    return GameApp(options).Run();
}
