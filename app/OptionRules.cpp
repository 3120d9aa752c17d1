/*
 * Checks which replay, recording and report options were given together, by name and not by value.
 * The rules run in order and the first one broken gives the message; an empty string means that
 * none was.
 */
#include "app/OptionRules.h"

#include <initializer_list>

namespace {
// Follows the order of names, so the message does not depend on the order of the command line.
// Empty when none was given.
std::string FirstGiven(const std::set<std::string>& given, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (given.count(name)) return name;
    return {};
}
}  // namespace

std::string CheckReplayAndReportOptions(const std::set<std::string>& given) {
    if (given.count("--replay")) {
        // Everything that shapes the run comes from the file; only how it is shown may be chosen.
        const std::string clash =
            FirstGiven(given, {"--seed", "--autoplay", "--levels", "--frames", "--dev", "--window", "--data-dir",
                               "--remote-config", "--screenshot", "--record", "--seeds", "--report", "--jobs", "--validate"});
        if (!clash.empty())
            return "--replay takes the seed, the options and the saved progress from its file (and keeps the data "
                   "folder untouched); drop " + clash;
    }
    if (given.count("--record")) {
        const std::string clash = FirstGiven(given, {"--validate", "--seeds", "--report", "--jobs"});
        if (!clash.empty()) return "--record records one run; drop " + clash;
    }
    // A replay or recording that passed the rules above has no --report, so it ends in this block.
    // A lone --jobs gives "--jobs needs --report FILE (the balance report)".
    if (!given.count("--report")) {
        const std::string orphan = FirstGiven(given, {"--seeds", "--jobs"});
        if (!orphan.empty()) return orphan + " needs --report FILE (the balance report)";
        return {};
    }
    if (!given.count("--autoplay") || !given.count("--levels"))
        return "--report needs --autoplay and --levels N: the bot plays N levels from each seed";
    // Every seed starts from a fresh store of its own, so each plays from level 1.
    const std::string clash = FirstGiven(given, {"--data-dir", "--frames", "--screenshot", "--validate"});
    if (!clash.empty()) return "--report plays every seed from a fresh progress store to its last level; drop " + clash;
    return {};
}
