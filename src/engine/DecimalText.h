#pragma once
// Decimal numbers to and from text, independent of the locale, where the standard
// library lacks the floating-point <charconv> calls (the browser build's).
#include <optional>
#include <string_view>

namespace engine {

// The whole text as a number, in from_chars' general format; nullopt if any of it is not.
std::optional<double> ParseDecimal(std::string_view text);

// The float as its shortest decimal text read back as a double: 12.7f gives 12.7,
// not 12.699999809265137.
double ShortestDecimal(float value);

} // namespace engine
