/*
 * Decides whether a level's earlier build can be reused. WriteStamp saves what the build was made
 * from and what it produced as JSON in the output folder; FreshStamp reads it back and compares it
 * with the present tool, source times, key and output files. A stamp that is absent, of another
 * version or no longer matching gives no result, which callers take as out of date.
 */
#include "levelc/Stamp.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <system_error>

#include "levelc/Files.h"

namespace levelc {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Raise this when the stamp's fields change or change meaning: ReadStamp turns down other
// versions, so those levels are built again.
constexpr int kStampVersion = 2;

// Raw ticks of the file clock, fit only for testing equality; empty when the time can't be read.
std::string TimeOf(const fs::path& path) {
    std::error_code ec;
    auto t = fs::last_write_time(path, ec);
    return ec ? std::string() : std::to_string(t.time_since_epoch().count());
}

} // namespace

std::string InputTimes(const LevelSource& source) {
    std::string svg = TimeOf(source.Svg()), js = TimeOf(source.Json());
    return svg.empty() || js.empty() ? std::string() : svg + " " + js;
}

std::string ToolIdentity() {
    // By content rather than time: relinking an unchanged compiler must not rebuild every level.
    static const std::string identity = [] {
        // Linux's link to the running binary. The static keeps the result, so the file is read and
        // hashed once per process.
        auto bytes = ReadText("/proc/self/exe");
        if (!bytes) return std::string();
        uint64_t hash = 14695981039346656037ull; // FNV-1a
        // Unsigned char keeps bytes above 127 from being sign-extended into the hash; the
        // multiplication wraps at 64 bits by design.
        for (unsigned char ch : *bytes)
            hash = (hash ^ ch) * 1099511628211ull;
        return std::to_string(bytes->size()) + ":" + std::to_string(hash);
    }();
    return identity;
}

std::optional<Stamp> ReadStamp(const fs::path& dir) {
    auto text = ReadText(dir / kStampName);
    if (!text) return std::nullopt;
    // With exceptions turned off, malformed text comes back as a discarded value, tested on the
    // next line.
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || j.value("version", 0) != kStampVersion) return std::nullopt;
    // A missing field or one of the wrong type throws here and ends like an absent stamp.
    try {
        Stamp s;
        s.tool = j.at("tool").get<std::string>();
        s.inputs = j.at("inputs").get<std::string>();
        s.outputs = j.at("outputs").get<std::vector<std::string>>();
        s.entry.key = j.at("key").get<std::string>();
        s.entry.title = j.at("title").get<std::string>();
        s.entry.bonus = j.at("bonus").get<bool>();
        s.entry.tutorial = j.at("tutorial").get<bool>();
        s.entry.tutorialSpeed = j.at("tutorialSpeed").get<double>();
        s.line = j.at("line").get<std::string>();
        return s;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

bool WriteStamp(const fs::path& dir, const Stamp& s, std::string* error) {
    // The key names must match those ReadStamp asks for.
    json j = {{"version", kStampVersion},
              {"tool", s.tool},
              {"inputs", s.inputs},
              {"outputs", s.outputs},
              {"key", s.entry.key},
              {"title", s.entry.title},
              {"bonus", s.entry.bonus},
              {"tutorial", s.entry.tutorial},
              {"tutorialSpeed", s.entry.tutorialSpeed},
              {"line", s.line}};
    return WriteTextAtomic(dir / kStampName, j.dump(2) + "\n", error);
}

std::optional<Stamp> FreshStamp(const LevelSource& source, const fs::path& dir,
                                const std::string& checksKey) {
    auto stamp = ReadStamp(dir);
    // The stored tool must be the identity with checksKey appended, so whoever fills in a stamp
    // has to join them the same way. Empty inputs mean a source time was unreadable and never
    // match.
    if (!stamp || stamp->tool.empty() || stamp->tool != ToolIdentity() + checksKey || stamp->inputs.empty() ||
        stamp->inputs != InputTimes(source) || stamp->entry.key != source.key)
        return std::nullopt;
    std::error_code ec;
    // Tests only that each output is there, not what it holds; a lookup error counts as absent.
    for (const auto& name : stamp->outputs)
        if (!fs::exists(dir / name, ec)) return std::nullopt;
    return stamp;
}

} // namespace levelc
