/*
 * Holds the table that maps a target's name to its function, and the file helpers the targets
 * share. A runner looks a target up by name and calls it with raw bytes; the target can split
 * those into named sections and write them below one scratch directory. That directory is made on
 * first use, shared by the whole process and removed at normal exit. The asset folders come from
 * environment variables, with paths fixed at build time as the fallback.
 */
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fuzz {
namespace fs = std::filesystem;

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"config", ConfigAsset},       {"level", LevelFiles},
        {"remote_switches", RemoteSwitches}, {"strings", StringTable},
        {"input_script", InputScriptText},   {"prefstore", PrefStoreFile},
    };
    return targets;
}

// The pointer refers into the static table, so it stays valid between calls; an unknown name gives
// null.
const Target* FindTarget(std::string_view name) {
    for (const auto& t : Targets())
        if (name == t.name) return &t;
    return nullptr;
}

namespace {

struct Scratch {
    fs::path path;
    Scratch() {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / ("drawfix-fuzz-" + std::to_string(::getpid()) + "-XXXXXX")).string();
        // mkdtemp writes the final name over the X's, so it needs the string's own writable
        // buffer. On failure path stays empty, and the destructor then removes nothing.
        if (char* made = ::mkdtemp(pattern.data())) path = made;
    }
    ~Scratch() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

} // namespace

const fs::path& ScratchDir() {
    static Scratch scratch;
    return scratch.path;
}

fs::path SourceAssets() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("DRAWFIX_ASSETS"); env && *env) return env;
    return DRAWFIX_SOURCE_DIR "/assets";
}

fs::path GeneratedAssets() {
    if (const char* env = std::getenv("DRAWFIX_GENERATED"); env && *env) return env;
    return DRAWFIX_BINARY_DIR "/generated";
}

bool WriteBytes(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::remove(path, ec); // a link into the real assets is replaced, never written through
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::map<std::string, std::string> SplitSections(std::string_view input) {
    std::map<std::string, std::string> sections;
    constexpr std::string_view kMarker = "@@@ ";
    // A marker counts only at the start of a line. One at the very start of the input has no
    // newline before it, so it is tested separately.
    size_t at = input.rfind(kMarker, 0) == 0 ? 0 : input.find(std::string("\n") + std::string(kMarker));
    while (at != std::string_view::npos) {
        if (input[at] == '\n') ++at;
        size_t nameEnd = input.find('\n', at);
        // A marker line with no line end has no content to follow, so it adds no section.
        if (nameEnd == std::string_view::npos) break;
        std::string name(input.substr(at + kMarker.size(), nameEnd - at - kMarker.size()));
        size_t next = input.find(std::string("\n") + std::string(kMarker), nameEnd);
        size_t end = next == std::string_view::npos ? input.size() : next;
        // In "@@@ a\nxy\n@@@ b\nz" the name ends at 5 and the next marker's newline is at 8, so a
        // gets the two bytes from 6, "xy". A repeated name keeps the last content.
        sections[name] = std::string(input.substr(nameEnd + 1, end - nameEnd - 1));
        at = next;
    }
    return sections;
}

} // namespace fuzz
