#pragma once
// The transform attribute of SVG elements, as a 2D affine map.
#include <optional>
#include <string>

namespace levelc {

struct Point {
    double x = 0, y = 0;
};

// x' = a x + c y + e, y' = b x + d y + f, as in SVG's matrix(a b c d e f).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // The map that applies other first, then this.
    Affine Then(const Affine& other) const;
};

// matrix, translate, scale, rotate, skewX and skewY lists; nothing on a syntax error, with the reason.
std::optional<Affine> ParseTransform(const std::string& text, std::string* error);

// A number with an optional "px" unit; nothing for any other unit or junk.
std::optional<double> ParseLength(const std::string& text);

} // namespace levelc
