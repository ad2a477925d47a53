#pragma once
// The build and check commands over a whole folder of levels.
#include <filesystem>
#include <ostream>

#include "levelc/Checks.h"

namespace levelc {

struct RunOptions {
    std::filesystem::path src;
    std::filesystem::path out; // the generated root; empty for check without a cache
    bool write = true;         // false: validate only
    int jobs = 0;              // 0: one per core
    std::vector<ExtraCheck> extraChecks;
    std::string checksKey; // what the extra checks read besides the level (the judge's thresholds): a change
                           // re-checks every level
};

// Prints one line per level to `report` and each problem as "file: reason" to `errors`.
// Returns 0 when every level is good, 1 otherwise. Levels whose sources and tool are unchanged since
// their last good build are not compiled again. Nothing is written for a level that fails, and the
// catalogue is only replaced when every level is good.
int RunLevels(const RunOptions& options, std::ostream& report, std::ostream& errors);

} // namespace levelc
