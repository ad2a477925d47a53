#pragma once
// Where assets live and how they are read. Authored assets sit in the source
// assets folder; the build writes generated ones (compiled levels, sounds, icons)
// to a second folder that is searched first. No path may leave these folders.
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

using Json = nlohmann::json;

class Assets {
public:
    static void SetRoots(std::string authored, std::string generated);
    static const std::string& AuthoredRoot();
    static const std::string& GeneratedRoot();

    // A relative asset path is safe when it has no root, no "..", no backslash and no NUL.
    static bool IsSafeRelative(const std::string& relative);
    // A reference made in a file of folder baseDir: relative to that folder, or to
    // the asset root when it starts with '/'.
    static std::string Join(const std::string& baseDir, const std::string& reference);
    // Full path of an existing asset (generated first), or nothing.
    static std::optional<std::string> Resolve(const std::string& relative);
    static std::optional<std::string> ReadText(const std::string& relative, std::string* error = nullptr);
    // Parses a JSON asset; on failure logs an error naming the file and returns nothing.
    static std::optional<Json> ReadJson(const std::string& relative);

    // Files that are not on the disk yet but can be fetched (the browser's page keeps
    // most levels beside it): fetchNow gets one full path before Resolve gives up on it,
    // waiting; fetchFolders gets every such file in the full folders and then calls ready
    // (later, on the main thread), without waiting. Neither is set on the desktop.
    struct RemoteFiles {
        std::function<bool(const std::string& path)> fetchNow;
        std::function<void(const std::vector<std::string>& folders, std::function<void()> ready)> fetchFolders;
    };
    static void SetRemoteFiles(RemoteFiles remote);
    // Calls ready once the fetchable files of the asset folder are here: at once on the
    // desktop, after their fetch (which may have failed) in the page.
    static void WhenFolderReady(const std::string& relativeFolder, std::function<void()> ready);
    // Starts fetching the files of the asset's folder without waiting for them.
    static void PrefetchFolderOf(const std::string& relative);
};

// Whether the JSON text nests arrays and objects no deeper than maxDepth.
bool JsonNestingWithin(const std::string& text, int maxDepth);
// The deepest nesting an asset may have: far past any template, shallow enough that
// reading and instantiating it (both recursive) keep to a small stack.
constexpr int kMaxAssetNesting = 512;

// Reads a whole regular file; nothing when it cannot be read, is no regular file
// (a FIFO, a device, a folder) or is larger than maxBytes.
std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes = 64u << 20);
// Writes through a temporary file and a rename, so a reader never sees half a file.
bool WriteFileAtomic(const std::string& path, const std::string& data, bool privateToUser = false);
// Opens a file for writing (appending or truncating) without waiting: a FIFO no one
// reads is refused (ENXIO) instead of holding the caller forever. Null on failure.
std::FILE* OpenForWriting(const std::string& path, bool append);

// Field helpers: read a value of the expected type if present, else keep the default.
template <typename T>
void ReadField(const Json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    try {
        out = it->template get<T>();
    } catch (const Json::exception&) {
    }
}

// Says that a field of an asset holds a number outside what it may hold.
void LogFieldOutOfRange(const std::string& where, const char* key, double value, double low, double high);

// ReadField for a number that must lie within low and high (a damaged asset could
// ask for 2·10^9 particles or a canvas of 10^6 pixels a side): a value outside, or
// not finite, keeps the default and is logged naming `where` and the field.
template <typename T>
void ReadFieldWithin(const Json& j, const char* key, T& out, double low, double high, const std::string& where) {
    T value = out;
    ReadField(j, key, value);
    const double v = static_cast<double>(value);
    if (v >= low && v <= high) {
        out = value;
        return;
    }
    LogFieldOutOfRange(where, key, v, low, high);
}

} // namespace engine
