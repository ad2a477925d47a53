#pragma once
// Fuzz targets: each takes one input and feeds it to a loader the game points at
// files from outside. The same functions run under libFuzzer (tests/fuzz/CMakeLists.txt,
// clang) and, for every saved input in tests/fuzz/corpus/<name>/, in the unit tests.
// A target returns 0, or -1 for an input not worth keeping in the corpus.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using TargetFn = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name; // also the corpus folder's name
    TargetFn run;
};

const std::vector<Target>& Targets();
const Target* FindTarget(std::string_view name);

// A damaged configuration or template file: the first line names a JSON asset the
// game reads at start-up (config/…, ui/…, prefabs/…, effects/…), the rest replaces it;
// the game then starts headless and plays a level (for the installer, the application
// and the manager assets only their loaders run). A first line "--remote-config"
// hands the rest to the game as the developer's remote switch file instead.
int ConfigAsset(const uint8_t* data, size_t size);
// A damaged level: sections "@@@ <file>" (level.json, picture.png, piece.png,
// mask.png, hard.png) make up the only level of the sequence, which is played.
int LevelFiles(const uint8_t* data, size_t size);
// A remote switch document, as downloaded and as the developer's local file; the
// same text as the SDK's settings file.
int RemoteSwitches(const uint8_t* data, size_t size);
// A string table; then the same bytes as a pattern with "{0}"…"{4}".
int StringTable(const uint8_t* data, size_t size);
// A headless input script, parsed and played against a pointer.
int InputScriptText(const uint8_t* data, size_t size);
// A preference database file found damaged in the data directory.
int PrefStoreFile(const uint8_t* data, size_t size);

// ---- shared by the targets ----

// A directory of this process, emptied at exit.
const std::filesystem::path& ScratchDir();
// The authored assets and the normal build's generated assets.
std::filesystem::path SourceAssets();
std::filesystem::path GeneratedAssets();
bool WriteBytes(const std::filesystem::path& path, std::string_view bytes);
// Splits "@@@ name\n…" sections; text before the first marker is ignored.
std::map<std::string, std::string> SplitSections(std::string_view input);

} // namespace fuzz
