#pragma once
#include <memory>
#include <string>
#include <vector>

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
    ~BalanceRun();
    int Run();

private:
    struct Seed;  // one seed's child process and what it printed

    bool Start(Seed& seed);
    void Read(Seed& seed);
    void TakeLine(Seed& seed, const std::string& line);
    void Ended(Seed& seed);  // its output is closed: reap it and judge how it ended
    void Fail(const std::string& why, int status);
    int LevelsDone() const;
    int Report(double wallSeconds);

    AppOptions options_;
    std::string contentDir_;
    std::string program_;  // this program, started again for each seed
    std::string folder_;   // the seeds' data folders and logs, removed at the end
    std::vector<std::unique_ptr<Seed>> seeds_;
    int jobs_ = 1;
    std::string failure_;
    int failureStatus_ = 0;
};
