#pragma once
// File helpers. Outputs are written under a temporary name and renamed into place, so a reader
// (or a build that stops half-way) never sees a partly written file.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Image.h"

namespace levelc {

std::optional<std::string> ReadText(const std::filesystem::path& path);

// A sibling name for writing before the rename; unique per process and call.
std::filesystem::path TempNameFor(const std::filesystem::path& target);

bool WriteTextAtomic(const std::filesystem::path& target, const std::string& text, std::string* error);
bool WritePngAtomic(const std::filesystem::path& target, const engine::Image& image, std::string* error);

} // namespace levelc
