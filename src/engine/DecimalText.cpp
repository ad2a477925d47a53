/*
 * Converts decimal text to double and floats to their shortest exact decimal, with two
 * implementations chosen by whether the library has floating-point charconv. The second one
 * rebuilds the strictness of from_chars on top of strtod.
 */
#include "engine/DecimalText.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::optional<double> ParseDecimal(std::string_view text) {
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Parsing stops at the first character that does not fit, so "1.5x" leaves end before the x
    // and is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

double ShortestDecimal(float value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    double out = value;
    std::from_chars(text, end, out);
    return ec == std::errc() ? out : static_cast<double>(value);
}

#else

std::optional<double> ParseDecimal(std::string_view text) {
    // from_chars takes no sign but '-', no space and no hexadecimal.
    std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
    if (digits.empty() || digits[0] == '+' || digits[0] == ' ' || digits[0] == '-') return std::nullopt;
    // strtod would read "0x10" as 16, where from_chars stops after the 0.
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    // The "C" locale's decimal point: the game never changes the locale.
    const double number = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
    return number;
}

double ShortestDecimal(float value) {
    char text[32];
    // Nine significant digits are enough to restore any finite float; 12.7f already matches at
    // three. NaN equals nothing and falls through to the plain conversion.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) return std::strtod(text, nullptr);
    }
    return static_cast<double>(value);
}

#endif

} // namespace engine
