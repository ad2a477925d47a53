#pragma once
// The record of a level's last good build, kept beside its outputs. It is written last, so a build
// that stops half-way leaves the level out of date rather than half done.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "levelc/Level.h"
#include "levelc/LevelTemplate.h"

namespace levelc {

inline const char* kStampName = ".levelc-stamp.json";

struct Stamp {
    std::string tool;   // identity of the compiler binary that made the outputs
    std::string inputs; // modification times of the sources
    std::vector<std::string> outputs;
    CatalogueEntry entry;
    std::string line; // the report line of that build
};

// Modification times of the level's sources, or empty when one is missing.
std::string InputTimes(const LevelSource& source);
// Identity of the running executable, so a changed compiler rebuilds everything.
std::string ToolIdentity();

std::optional<Stamp> ReadStamp(const std::filesystem::path& levelOutDir);
bool WriteStamp(const std::filesystem::path& levelOutDir, const Stamp& stamp, std::string* error);
// The stamp when it still describes these sources built by this tool (and checksKey) with all outputs
// present.
std::optional<Stamp> FreshStamp(const LevelSource& source, const std::filesystem::path& levelOutDir,
                                const std::string& checksKey = {});

} // namespace levelc
