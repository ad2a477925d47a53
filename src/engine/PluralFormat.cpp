/*
 * Fills message patterns such as "{0, plural, one {# file} other {# files}}" with values,
 * following the number rules of a language. FormatPluralMessage runs a recursive parser: Message
 * copies text and hands each brace to Argument, which writes a value or goes on to Plural, and
 * Plural calls Message again for every form. They share one read position and a failed flag that
 * is never reset, so one syntax error discards the whole result.
 */
#include "engine/PluralFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/DecimalText.h"

namespace engine {
namespace {

// Cuts the tag at its first separator, so "pt-BR" and "pt_BR" both give "pt"; a tag without one is
// kept whole.
std::string Language(std::string_view tag) { return std::string(tag.substr(0, tag.find_first_of("-_"))); }

// A value that reads wholly as a number is a number; an empty one counts nothing yet.
std::optional<double> AsNumber(std::string_view value) {
    if (value.empty()) return 0.0;
    auto number = ParseDecimal(value);
    // Infinity and NaN are treated as text, because they have neither digits to group nor a plural
    // form.
    if (number && !std::isfinite(*number)) return std::nullopt;
    return number;
}

// The number as the language writes it: digit groups of three, the language's marks.
std::string FormatNumber(double number, const std::string& lang) {
    const bool comma = lang == "en" || lang == "ja";
    const char* group = comma ? "," : lang == "fr" ? "\u202F" : lang == "ru" ? "\u00A0" : ".";
    const char decimal = comma ? '.' : ',';
    char text[64];
    // Rounds to three decimals without the sign; trailing zeros are cut off afterwards. 1234.5
    // goes through "1234.500" to "1,234.5" in English and "1.234,5" in German.
    std::snprintf(text, sizeof text, "%.3f", std::fabs(number));
    std::string digits = text;
    std::string fraction = digits.substr(digits.find('.') + 1);
    digits.resize(digits.find('.'));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    const size_t minDigits = 4;
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Puts a mark wherever the digits left are a multiple of three: 1234567 gets one before
        // the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits.size() >= minDigits) out += group;
        out += digits[i];
    }
    if (!fraction.empty()) out += decimal + fraction;
    // The sign is decided after rounding, so -0.0001 reads "0" and not "-0".
    return (number < 0 && out != "0" ? "-" : "") + out;
}

// Holds views of the pattern and the values, so both must outlive the parser.
struct Parser {
    std::string_view text;
    std::span<const std::string_view> values;
    std::string lang;
    size_t at = 0;
    bool failed = false;

    bool End() const { return at >= text.size(); }
    void Spaces() {
        while (!End() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
    }
    std::string_view Word() {
        Spaces();
        size_t start = at;
        while (!End() && text[at] != ',' && text[at] != '{' && text[at] != '}' && text[at] != ' ') ++at;
        return text.substr(start, at - start);
    }
    bool Expect(char ch) {
        Spaces();
        if (End() || text[at] != ch) return failed = true, false;
        ++at;
        return true;
    }

    // Text up to the closing brace of the message (or the end at the top level).
    // Inside a plural form, '#' is the count.
    std::string Message(bool nested, const std::string* count) {
        std::string out;
        while (!End() && !failed) {
            const char ch = text[at];
            // The closing brace is left unread: for a nested form, Plural consumes it with Expect.
            // At the top level an unquoted one is an error.
            if (ch == '}') {
                if (!nested) failed = true;
                return out;
            }
            if (ch == '\'') {
                Quoted(out, count != nullptr);
            } else if (ch == '{') {
                out += Argument();
            } else if (ch == '#' && count) {
                out += *count;
                ++at;
            } else {
                out += ch;
                ++at;
            }
        }
        // Reaching the end of the text inside a form means its closing brace is absent.
        if (nested) failed = true;
        return out;
    }

    // An apostrophe quotes only before a syntax character; two stand for one.
    void Quoted(std::string& out, bool inPlural) {
        // The apostrophe in "it's" is kept as it is, while "'{0}'" yields a literal {0}.
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (next == '\'') {
            out += '\'';
            at += 2;
            return;
        }
        if (next != '{' && next != '}' && !(inPlural && next == '#')) {
            out += '\'';
            ++at;
            return;
        }
        ++at;
        // A quote that is never closed takes the rest of the text literally.
        while (!End()) {
            if (text[at] == '\'') {
                if (at + 1 < text.size() && text[at + 1] == '\'') {
                    out += '\'';
                    at += 2;
                    continue;
                }
                ++at;
                return;
            }
            out += text[at++];
        }
    }

    std::string Argument() {
        ++at; // '{'
        const std::string_view index = Word();
        if (index.empty() || index.find_first_not_of("0123456789") != std::string_view::npos)
            return failed = true, std::string();
        // More than three digits counts as an argument that was not given, which also keeps stoi
        // from overflowing.
        const size_t slot = index.size() > 3 ? values.size() : static_cast<size_t>(std::stoi(std::string(index)));
        const std::string_view value = slot < values.size() ? values[slot] : std::string_view();
        Spaces();
        if (!End() && text[at] == '}') {
            ++at;
            // An argument that was not given stays as it is written.
            if (slot >= values.size()) return "{" + std::string(index) + "}";
            auto number = AsNumber(value);
            // An empty value stays empty here, although AsNumber reads it as 0 for choosing a
            // plural.
            return number && !value.empty() ? FormatNumber(*number, lang) : std::string(value);
        }
        if (!Expect(',') || Word() != "plural" || !Expect(',')) return failed = true, std::string();
        return Plural(value);
    }

    std::string Plural(std::string_view value) {
        // Only a number has a plural form.
        const auto number = AsNumber(value);
        if (!number) return failed = true, std::string();
        const std::string count = FormatNumber(*number, lang);
        // Uses the value as given, not the formatted count, because a written decimal point
        // matters: English "1.0" is shown as 1 but takes "other".
        const std::string_view category = PluralCategory(value.empty() ? "0" : value, lang);
        std::optional<std::string> exact, chosen, other;
        for (;;) {
            Spaces();
            if (End()) return failed = true, std::string();
            if (text[at] == '}') {
                ++at;
                break;
            }
            const std::string_view selector = Word();
            if (selector.empty() || !Expect('{')) return failed = true, std::string();
            // Every form is parsed, even after a match, so an error in an unused form still fails
            // the message.
            std::string form = Message(true, &count);
            if (failed || !Expect('}')) return failed = true, std::string();
            if (selector[0] == '=') {
                auto n = ParseDecimal(selector.substr(1));
                if (!n) return failed = true, std::string();
                // Compares as numbers, so "=1" also matches "1.0"; the first match is kept.
                if (*n == *number && !exact) exact = std::move(form);
            } else if (selector == "other") {
                other = std::move(form);
            } else if (selector == category && !chosen) {
                chosen = std::move(form);
            }
        }
        if (!other) return failed = true, std::string(); // every plural needs its "other" form
        // An exact form wins over the category, and the category over "other": with =0, one and
        // other given, "0" takes the =0 form.
        return exact ? *exact : chosen ? *chosen : *other;
    }
};

} // namespace

std::string_view PluralCategory(std::string_view number, std::string_view languageTag) {
    const std::string lang = Language(languageTag);
    const auto value = ParseDecimal(number);
    if (!value || !std::isfinite(*value)) return "other";
    const double magnitude = std::fabs(*value);
    const bool whole = std::floor(magnitude) == magnitude && number.find('.') == std::string_view::npos;
    const double i = std::floor(magnitude);
    const auto mod = [&](double m) { return std::fmod(i, m); };
    if (lang == "ja" || lang == "zh") return "other";
    if (lang == "ru") {
        if (!whole) return "other";
        // For example 1 and 21 give "one", 2 and 22 "few", and 5, 11 and 12 "many"; the mod 100
        // tests take out the teens.
        if (mod(10) == 1 && mod(100) != 11) return "one";
        if (mod(10) >= 2 && mod(10) <= 4 && !(mod(100) >= 12 && mod(100) <= 14)) return "few";
        return "many";
    }
    // Zero is excluded because it too leaves no remainder; 2000000 qualifies.
    const bool millions = whole && i != 0 && mod(1000000) == 0;
    if (lang == "fr" || lang == "pt") {
        // Only the integer part counts here, so 0.5 and 1.5 are also "one".
        if (i == 0 || i == 1) return "one";
        return millions ? "many" : "other";
    }
    if (lang == "es") {
        if (whole && i == 1) return "one";
        return millions ? "many" : "other";
    }
    // English, German, Turkish and the like: one for exactly 1.
    return whole && i == 1 ? "one" : "other";
}

std::optional<std::string> FormatPluralMessage(std::string_view pattern, std::span<const std::string_view> values,
                                               std::string_view languageTag) {
    Parser parser{pattern, values, Language(languageTag)};
    std::string out = parser.Message(false, nullptr);
    if (parser.failed) return std::nullopt;
    return out;
}

} // namespace engine
