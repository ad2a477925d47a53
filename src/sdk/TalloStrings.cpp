/*
 * Turns a key and up to five values into display text. Load fills two tables through ReadTable,
 * one for the chosen language and one for the fallback. Get searches them in that order and passes
 * the text it finds to TalloFormatPlural when it looks like a plural pattern, or to TalloFormat
 * when it is plain or the plural step fails. That step uses the engine's own formatter under
 * DRAWFIX_NO_ICU and ICU's MessageFormat otherwise. Load has to run first: until then both tables
 * are empty and Get returns the key.
 */
#include "sdk/TalloStrings.h"

#if DRAWFIX_NO_ICU
#include "engine/PluralFormat.h"
#else
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>
#endif

#include <memory>

#include "engine/Assets.h"
#include "engine/DecimalText.h"
#include "engine/Log.h"

namespace {
// 4 × 1,048,576 = 4,194,304 bytes, the limit handed to ReadFile for one table.
constexpr size_t kMaxTableBytes = 4u << 20;
} // namespace

// A plain text search, not a parse: at most one space may stand before the word and none after it.
// Other ICU forms, such as select, do not match and go through TalloFormat.
bool TalloIsPluralPattern(std::string_view pattern) {
    return pattern.find(", plural,") != std::string_view::npos || pattern.find(",plural,") != std::string_view::npos;
}

#if DRAWFIX_NO_ICU

std::optional<std::string> TalloFormatPlural(std::string_view pattern, const TalloStrings::Values& values,
                                             const std::string& languageTag) {
    return engine::FormatPluralMessage(pattern, values, languageTag);
}

#else

namespace {

// A value that reads wholly as a number is a number to the plural rules; any other stays text.
icu::Formattable ToFormattable(std::string_view value) {
    // A label shown before its values are set counts nothing yet.
    if (value.empty()) return icu::Formattable(static_cast<int64_t>(0));
    if (auto parsed = engine::ParseDecimal(value)) {
        const double number = *parsed;
        // The round trip through int64_t tells whole numbers from fractions: 3 comes back as 3 and
        // is passed as an integer, 2.5 comes back as 2 and stays a double.
        if (number == static_cast<double>(static_cast<int64_t>(number))) return icu::Formattable(static_cast<int64_t>(number));
        return icu::Formattable(number);
    }
    return icu::Formattable(icu::UnicodeString::fromUTF8(icu::StringPiece(value.data(), static_cast<int32_t>(value.size()))));
}

} // namespace

std::optional<std::string> TalloFormatPlural(std::string_view pattern, const TalloStrings::Values& values,
                                             const std::string& languageTag) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(languageTag, status);
    if (U_FAILURE(status)) return std::nullopt;
    // An ICU call that is handed a failed status does nothing, and a successful one may leave a
    // warning code behind, so each step is checked and the next starts from zero.
    status = U_ZERO_ERROR;
    icu::MessageFormat format(icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
                              locale, status);
    if (U_FAILURE(status)) return std::nullopt;
    icu::Formattable args[5];
    // The index is the argument number in the pattern, so the array must hold as many entries as
    // Values.
    for (size_t i = 0; i < values.size(); ++i) args[i] = ToFormattable(values[i]);
    icu::UnicodeString out;
    icu::FieldPosition position;
    status = U_ZERO_ERROR;
    format.format(args, 5, out, position, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string text;
    out.toUTF8String(text);
    return text;
}

#endif

// With the values "7" and "x", "{{{0}}} {1} {9}" becomes "{7} x {9}": 9 is outside 0 to 4, so its
// braces are copied like other text.
std::string TalloFormat(std::string_view pattern, const TalloStrings::Values& values) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        char ch = pattern[i];
        bool next = i + 1 < pattern.size();
        if ((ch == '{' || ch == '}') && next && pattern[i + 1] == ch) {
            out += ch;
            // Skipping the second brace keeps it from opening a placeholder: "{{0}}" gives "{0}",
            // not the first value.
            ++i;
        } else if (ch == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '4' &&
                   pattern[i + 2] == '}') {
            out += values[static_cast<size_t>(pattern[i + 1] - '0')];
            i += 2;
        } else {
            out += ch;
        }
    }
    return out;
}

// Every failure gives an empty table, so callers need no error path; a file that does not exist is
// not logged here.
TalloStrings::Table TalloStrings::ReadTable(const std::string& folder, std::string_view code) {
    Table table;
    if (code.empty()) return table;
    std::string relative = folder + "/" + std::string(code) + ".json";
    if (!engine::Assets::IsSafeRelative(relative)) return table;
    auto path = engine::Assets::Resolve(relative);
    if (!path) return table; // no table for this language
    auto text = engine::ReadFile(*path, kMaxTableBytes);
    // With exceptions turned off, malformed JSON yields a discarded value, and an unread file
    // yields null. Neither is an object, so both end in the error below.
    auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!doc.is_object()) {
        engine::Log::Error("String table '" + relative + "' is not a JSON object.");
        return table;
    }
    size_t skipped = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it->is_string())
            table.emplace(it.key(), it->get<std::string>());
        else
            ++skipped;
    }
    if (skipped)
        engine::Log::Warning("String table '" + relative + "' has " + std::to_string(skipped) +
                             " entries that are not text; they are ignored.");
    return table;
}

void TalloStrings::Load(TalloLanguage language, const std::string& folder, const std::string& fallbackCode) {
    m_language = language;
    m_table = ReadTable(folder, TalloLanguageCode(language));
    // When both codes are equal the second table stays empty: it would hold the same strings that
    // Get has already searched.
    m_fallback = fallbackCode == TalloLanguageCode(language) ? Table{} : ReadTable(folder, fallbackCode);
    m_fallbackCode = fallbackCode;
    // Without the fallback's table, every string the language lacks shows its key.
    const std::string fallbackFile = folder + "/" + fallbackCode + ".json";
    if (!fallbackCode.empty() && engine::Assets::IsSafeRelative(fallbackFile) && !engine::Assets::Resolve(fallbackFile))
        engine::Log::Warning("String table '" + fallbackFile + "' of the fallback language is missing.");
    // A new load may lack different keys, so each may be reported once more.
    m_reported.clear();
    m_loaded = true;
}

std::string TalloStrings::Get(const std::string& key, const Values& values) {
    for (const auto* table : {&m_table, &m_fallback}) {
        auto it = table->find(key);
        if (it == table->end()) continue;
        if (!TalloIsPluralPattern(it->second)) return TalloFormat(it->second, values);
        // A counted phrase: its words follow the plural rules of the table's language.
        const std::string language = table == &m_table ? std::string(TalloLanguageCode(m_language)) : m_fallbackCode;
        // A pattern that fails here does not send the search on to the fallback table; its own
        // text is shown through TalloFormat.
        if (auto text = TalloFormatPlural(it->second, values, language)) return *text;
        if (m_reported.insert(key).second)
            engine::Log::Warning("Localized string '" + key + "' is not a valid plural pattern.");
        return TalloFormat(it->second, values);
    }
    if (m_reported.insert(key).second) engine::Log::Warning("Localized string '" + key + "' is missing.");
    return key;
}
