#pragma once
// Localized strings: one JSON table per language in the assets' strings folder
// ({"key": "text", …}), the device's language first, then a fallback language.
// A missing key comes back as the key itself and is logged once. A counted phrase
// is an ICU message pattern ("{0, plural, one {# coin} other {# coins}}") whose
// forms are chosen by the CLDR plural rules of the table's language.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sdk/TalloLanguage.h"

class TalloStrings {
public:
    using Values = std::array<std::string_view, 5>;

    // Loads the tables of language and of the fallback language (a code such as "en").
    void Load(TalloLanguage language, const std::string& folder, const std::string& fallbackCode);
    bool Loaded() const { return m_loaded; }
    TalloLanguage Language() const { return m_language; }
    std::string Get(const std::string& key, const Values& values);

private:
    using Table = std::unordered_map<std::string, std::string>;
    static Table ReadTable(const std::string& folder, std::string_view code);

    bool m_loaded = false;
    TalloLanguage m_language = TalloLanguage::English;
    Table m_table, m_fallback;
    std::string m_fallbackCode;
    std::set<std::string> m_reported;
};

// Replaces "{0}" … "{4}" with the values, in one pass (a value is never expanded
// again); "{{" and "}}" stand for single braces; other braces stay as they are.
std::string TalloFormat(std::string_view pattern, const TalloStrings::Values& values);

// Whether a pattern has plural forms, and its text in a language (a BCP 47 tag);
// nothing when the pattern is not a valid message.
bool TalloIsPluralPattern(std::string_view pattern);
std::optional<std::string> TalloFormatPlural(std::string_view pattern, const TalloStrings::Values& values,
                                             const std::string& languageTag);
