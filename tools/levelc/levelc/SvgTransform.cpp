/*
 * Parses SVG transform lists and plain lengths without going through an XML or SVG library.
 * ParseTransform reads one "name(numbers)" after another, Make turns each into an Affine, and Then
 * multiplies it into the running total. As in SVG, the rightmost function therefore acts on a
 * point first. Numbers are read with std::from_chars, which does not depend on the locale.
 */
#include "levelc/SvgTransform.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

namespace levelc {

namespace {

// Commas count as blanks, so "1,2" and "1 2" read alike.
bool IsSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == ',';
}

void SkipSpace(const std::string& s, size_t& i) {
    while (i < s.size() && IsSpace(s[i]))
        ++i;
}

Affine Rotation(double degrees) {
    double r = degrees * std::numbers::pi / 180.0;
    return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}

Affine Translation(double x, double y) {
    return {1, 0, 0, 1, x, y};
}

std::optional<Affine> Make(const std::string& name, const std::vector<double>& v) {
    size_t n = v.size();
    if (name == "matrix" && n == 6) return Affine{v[0], v[1], v[2], v[3], v[4], v[5]};
    if (name == "translate" && (n == 1 || n == 2)) return Translation(v[0], n == 2 ? v[1] : 0);
    if (name == "scale" && (n == 1 || n == 2)) return Affine{v[0], 0, 0, n == 2 ? v[1] : v[0], 0, 0};
    if (name == "rotate" && n == 1) return Rotation(v[0]);
    // Moves the centre to the origin, turns, and moves back: rotate(90 10 0) takes (20, 0) to (10,
    // 0), then (0, 10), then (10, 10).
    if (name == "rotate" && n == 3)
        return Translation(v[1], v[2]).Then(Rotation(v[0])).Then(Translation(-v[1], -v[2]));
    // The count check keeps v[0] from being read when there are no arguments.
    double t = n == 1 ? std::tan(v[0] * std::numbers::pi / 180.0) : 0;
    if (name == "skewX" && n == 1) return Affine{1, 0, t, 1, 0, 0};
    if (name == "skewY" && n == 1) return Affine{1, t, 0, 1, 0, 0};
    return std::nullopt;
}

} // namespace

// The matrix product this * o. For translate(10 0) then scale(2), x = 3 becomes 3 * 2 + 10 = 16.
Affine Affine::Then(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}

std::optional<Affine> ParseTransform(const std::string& s, std::string* error) {
    Affine total;
    size_t i = 0;
    auto fail = [&](const std::string& why) -> std::optional<Affine> {
        if (error) *error = "unsupported transform \"" + s + "\": " + why;
        return std::nullopt;
    };
    // Blank text never enters the loop and gives the identity. Skipping blanks before each test
    // also lets trailing ones end the list.
    for (SkipSpace(s, i); i < s.size(); SkipSpace(s, i)) {
        size_t start = i;
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
            ++i;
        std::string name = s.substr(start, i - start);
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (name.empty() || i >= s.size() || s[i] != '(')
            return fail("expected a function such as translate(x y)");
        ++i;
        std::vector<double> args;
        for (SkipSpace(s, i); i < s.size() && s[i] != ')'; SkipSpace(s, i)) {
            double v = 0;
            // Stops at the first character that cannot continue the number, so "1-2" yields 1 and
            // -2 without a separator.
            auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
            if (ec != std::errc()) return fail("bad number in " + name + "()");
            args.push_back(v);
            i = static_cast<size_t>(end - s.data());
        }
        if (i >= s.size()) return fail("missing ')'");
        ++i;
        auto step = Make(name, args);
        if (!step) return fail(name + "() with " + std::to_string(args.size()) + " arguments");
        total = total.Then(*step);
    }
    return total;
}

std::optional<double> ParseLength(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // std::from_chars does not accept a leading plus sign.
    if (i < text.size() && text[i] == '+') ++i;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (ec != std::errc()) return std::nullopt;
    // Only blanks at the end are trimmed: "12px " is 12, while "12 px" leaves " px" and is
    // refused.
    std::string rest(end, text.data() + text.size());
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
        rest.pop_back();
    if (rest.empty() || rest == "px") return v;
    return std::nullopt;
}

} // namespace levelc
