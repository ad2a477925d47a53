#pragma once
// Reads the hint dots: the centres of the <circle> elements in the "hints" group, in document order.
#include <string>
#include <vector>

#include "levelc/SvgTransform.h"

namespace levelc {

struct HintParse {
    bool ok = false;
    std::string error;
    std::vector<Point> centres; // SVG user units, y down, every transform applied
};

HintParse ParseHints(const std::string& svgText);

} // namespace levelc
