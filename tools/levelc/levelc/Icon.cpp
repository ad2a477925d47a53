/*
 * Refuses a size outside 1 to 4096 before opening the SVG, then stops at the first step that
 * fails; opening, rendering and writing are all handed the caller's error string for the reason.
 */
#include "levelc/Icon.h"

#include "levelc/Files.h"
#include "levelc/SvgDocument.h"

namespace levelc {

bool RenderIcon(const std::filesystem::path& svg, const std::filesystem::path& png, int size,
                std::string* error) {
    constexpr int kMaxSize = 4096;
    if (size <= 0 || size > kMaxSize) {
        if (error) *error = "size must be between 1 and " + std::to_string(kMaxSize);
        return false;
    }
    auto doc = SvgDocument::Open(svg.string(), error);
    if (!doc) return false;
    engine::Image image = doc->Render("", size, size, error);
    if (image.Empty()) return false;
    return WritePngAtomic(png, image, error);
}

} // namespace levelc
