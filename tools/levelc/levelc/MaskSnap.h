#pragma once
// Masks are judged by exact colour, so every rendered pixel is snapped to one of seven classes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace levelc {

enum class MaskClass : uint8_t { White, Red, Green, Blue, Cyan, Magenta, Black };
constexpr int kMaskClassCount = 7;

constexpr std::array<engine::Color32, kMaskClassCount> kMaskColours = {{
    {255, 255, 255, 255},
    {255, 0, 0, 255},
    {0, 255, 0, 255},
    {0, 0, 255, 255},
    {0, 255, 255, 255},
    {255, 0, 255, 255},
    {0, 0, 0, 255},
}};

// The zone classes the player's line must touch, with the letters used in reports.
constexpr std::array<MaskClass, 5> kZoneClasses = {MaskClass::Red, MaskClass::Green, MaskClass::Blue,
                                                   MaskClass::Cyan, MaskClass::Magenta};
char ZoneLetter(MaskClass c);
const char* ClassName(MaskClass c);

// The class of an already snapped pixel; false for anything else.
bool ClassOf(engine::Color32 c, MaskClass* out);
inline bool IsZone(MaskClass c) {
    return c != MaskClass::White && c != MaskClass::Black;
}

struct SnapResult {
    engine::Image mask;   // only the seven class colours, alpha 255
    size_t offPixels = 0; // pixels far from every class colour and from every blend of the classes nearby
    int firstOffX = 0;    // the first such pixel in SVG coordinates (y down, top row first)
    int firstOffY = 0;
    engine::Color32 firstOffColour{};
    std::vector<bool> off; // per pixel, row-major like the image: no class colour
    // The off pixels connected to the first one (8-neighbours): how many, and their box in SVG coordinates.
    size_t FirstAreaPixels(int* x0, int* y0, int* x1, int* y1) const;
    double OffShare() const {
        size_t n = mask.Pixels().size();
        return n ? static_cast<double>(offPixels) / static_cast<double>(n) : 0.0;
    }
};

// Pixels close to a class colour take it; anti-aliased blends of the classes found within two pixels
// take the class with the largest share; the rest are counted as off and take the nearest class.
SnapResult SnapMask(const engine::Image& rendered);

// "#7f7f7f", or "#7f7f7f80" when not opaque.
std::string HexColour(engine::Color32 c);

} // namespace levelc
