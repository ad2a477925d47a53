#pragma once
// Localized strings: one JSON table per language in the assets' strings folder
// ({"key": "text", …}), the device's language first, then a fallback language.
// A missing key comes back as the key itself and is logged once.
#include <array>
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
    std::set<std::string> m_reported;
};

// Replaces "{0}" … "{4}" with the values, in one pass (a value is never expanded
// again); "{{" and "}}" stand for single braces; other braces stay as they are.
std::string TalloFormat(std::string_view pattern, const TalloStrings::Values& values);
