#pragma once
// UI icons: a whole SVG rendered to a square PNG.
#include <filesystem>
#include <string>

namespace levelc {

bool RenderIcon(const std::filesystem::path& svg, const std::filesystem::path& png, int size,
                std::string* error);

} // namespace levelc
