#pragma once
#include <set>
#include <string>

// The options that do not go together with --record, --replay and the balance report
// (--seeds, --report, --jobs), checked once the command line is read. `given` holds the
// long names of the options given ("--seed"). Empty when all is well, else the message.
std::string CheckReplayAndReportOptions(const std::set<std::string>& given);
