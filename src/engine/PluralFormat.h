#pragma once
// Counted phrases ("{0, plural, one {# coin} other {# coins}}") formatted by the
// plural rules of the shipped languages, built in: for a build without ICU (the
// browser's, where its data would weigh megabytes). Plain arguments ("{1}") and
// quoting with apostrophes follow the same message syntax.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// The plural category of the number text in the language ("one", "few", "many", "other").
std::string_view PluralCategory(std::string_view number, std::string_view languageTag);

// The message with its arguments put in; nullopt when the pattern is malformed.
std::optional<std::string> FormatPluralMessage(std::string_view pattern, std::span<const std::string_view> values,
                                               std::string_view languageTag);

} // namespace engine
