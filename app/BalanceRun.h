#pragma once
#include <string>

#include "app/AppOptions.h"

// The balance report (--autoplay --levels N --seeds K --report FILE): the bot plays N levels
// from each of K seeds (--seed S, S+1, ... or 1..K). Each seed runs headless in a process
// of its own with a fresh progress store in a folder of its own, so every seed starts at
// level 1 and none can disturb another; up to --jobs of them run at once. Their report
// lines (one per try), each with its "seed", go to FILE in seed order, written whole at the
// end. Progress (levels done of all, time left) is shown on stderr, in place on a terminal.
// A seed that fails stops the report with its reason; Ctrl+C stops it; either way FILE
// gets the seeds that finished.
class BalanceRun {
public:
    BalanceRun(const AppOptions& options, std::string contentDir);
    int Run();

private:
    AppOptions options_;
    std::string contentDir_;
};
