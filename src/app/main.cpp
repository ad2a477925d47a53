#include <csignal>
#include <malloc.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/Options.h"
#include "app/QuitSignal.h"
#include "engine/Assets.h"

namespace {

// The folders and files named on the command line that the run cannot do without:
// a clear error before starting rather than a run that silently lacks them.
bool CheckPaths(const Options& o, std::string& error) {
    std::error_code ec;
    for (const auto* dir : {&o.assetsDir, &o.generatedDir}) {
        if (!dir->empty() && !std::filesystem::is_directory(*dir, ec)) {
            error = (dir == &o.assetsDir ? "--assets '" : "--generated '") + *dir + "' is not a folder";
            return false;
        }
    }
    if (!o.logFile.empty()) {
        FILE* log = engine::OpenForWriting(o.logFile, true);
        if (!log) {
            error = "cannot write the log file '" + o.logFile + "'";
            return false;
        }
        std::fclose(log);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Decoded images are megabytes each and come and go with every level. A fixed
    // threshold keeps each in a mapping of its own that goes back to the system when
    // freed; the allocator's sliding default moves them into the heap, which only
    // shrinks from its top and so stays at its high-water mark.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    // Past a file-size limit a write fails (and is reported) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    InstallQuitSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "drawfix: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (!CheckPaths(*options, error)) {
        std::fprintf(stderr, "drawfix: %s\n", error.c_str());
        return 2;
    }
    return RunGame(*options);
}
