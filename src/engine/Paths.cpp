/*
 * Picks the data directory from the request or the environment, creates it, and returns its path
 * or an empty string.
 */
#include "engine/Paths.h"

#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace engine {

std::string ResolveDataDirectory(const std::string& requested) {
    namespace fs = std::filesystem;
    fs::path dir;
    if (!requested.empty()) {
        dir = requested;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = fs::path(xdg) / "drawfix";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share" / "drawfix";
    } else {
        dir = fs::path(".drawfix");
    }
    // With an error code, create_directories does not throw. Its result is ignored because it is
    // also false when the directory already exists.
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) {
        Log::Error("Cannot create the data directory '" + dir.string() + "': " + ec.message() +
                   "; progress is kept in memory for this run.");
        return {};
    }
    return dir.string();
}

} // namespace engine
