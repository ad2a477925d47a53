/*
 * Translates between language numbers, string-table codes and POSIX locale names. A locale is
 * split into a lower-case language and territory; Chinese is settled by its territory or script,
 * and other languages are looked up in kCodes, then in kAliases. Going back to a code uses kCodes
 * alone, so an alias comes back as the main code. Nothing is cached: the system functions read the
 * environment again at each call.
 */
#include "sdk/TalloLanguage.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace {

// Row type of both tables. The codes view string literals, so a view handed out by
// TalloLanguageCode stays valid for the whole run.
struct LanguageName {
    TalloLanguage language;
    std::string_view code;
};

// One row per language number; aliases of ISO 639-1 follow in kAliases.
constexpr std::array<LanguageName, 43> kCodes{{
    {TalloLanguage::Afrikaans, "af"},         {TalloLanguage::Arabic, "ar"},
    {TalloLanguage::Basque, "eu"},            {TalloLanguage::Belarusian, "be"},
    {TalloLanguage::Bulgarian, "bg"},         {TalloLanguage::Catalan, "ca"},
    {TalloLanguage::Chinese, "zh"},           {TalloLanguage::Czech, "cs"},
    {TalloLanguage::Danish, "da"},            {TalloLanguage::Dutch, "nl"},
    {TalloLanguage::English, "en"},           {TalloLanguage::Estonian, "et"},
    {TalloLanguage::Faroese, "fo"},           {TalloLanguage::Finnish, "fi"},
    {TalloLanguage::French, "fr"},            {TalloLanguage::German, "de"},
    {TalloLanguage::Greek, "el"},             {TalloLanguage::Hebrew, "he"},
    {TalloLanguage::Hungarian, "hu"},         {TalloLanguage::Icelandic, "is"},
    {TalloLanguage::Indonesian, "id"},        {TalloLanguage::Italian, "it"},
    {TalloLanguage::Japanese, "ja"},          {TalloLanguage::Korean, "ko"},
    {TalloLanguage::Latvian, "lv"},           {TalloLanguage::Lithuanian, "lt"},
    {TalloLanguage::Norwegian, "no"},         {TalloLanguage::Polish, "pl"},
    {TalloLanguage::Portuguese, "pt"},        {TalloLanguage::Romanian, "ro"},
    {TalloLanguage::Russian, "ru"},           {TalloLanguage::SerboCroatian, "sh"},
    {TalloLanguage::Slovak, "sk"},            {TalloLanguage::Slovenian, "sl"},
    {TalloLanguage::Spanish, "es"},           {TalloLanguage::Swedish, "sv"},
    {TalloLanguage::Thai, "th"},              {TalloLanguage::Turkish, "tr"},
    {TalloLanguage::Ukrainian, "uk"},         {TalloLanguage::Vietnamese, "vi"},
    {TalloLanguage::ChineseSimplified, "zh-Hans"}, {TalloLanguage::ChineseTraditional, "zh-Hant"},
    {TalloLanguage::Hindi, "hi"},
}};

// Older or regional ISO codes that mean one of the languages above.
constexpr std::array<LanguageName, 7> kAliases{{
    {TalloLanguage::Hebrew, "iw"},
    {TalloLanguage::Indonesian, "in"},
    {TalloLanguage::Norwegian, "nb"},
    {TalloLanguage::Norwegian, "nn"},
    {TalloLanguage::SerboCroatian, "sr"},
    {TalloLanguage::SerboCroatian, "hr"},
    {TalloLanguage::SerboCroatian, "bs"},
}};

// Changes ASCII letters only, so the result does not depend on the process's C locale as tolower's
// would.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

// language[_territory][.codeset][@modifier], in lower case.
std::pair<std::string, std::string> SplitLocale(std::string_view locale) {
    // Cuts the codeset and modifier first: "de_DE.UTF-8@euro" becomes "de_DE", then "de" and "de".
    // With neither present, find_first_of gives npos and substr keeps the whole name.
    std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    auto sep = name.find_first_of("_-");
    if (sep == std::string_view::npos) return {Lower(name), ""};
    // The second part is whatever follows the first separator, so it can be a script such as
    // "hant" as well as a territory.
    return {Lower(name.substr(0, sep)), Lower(name.substr(sep + 1))};
}

} // namespace

std::string TalloLocaleRegion(std::string_view locale) {
    auto region = SplitLocale(locale).second;
    // Keeps out scripts ("hant") and numeric areas ("419"); the loop below also turns away two
    // characters that are not both letters.
    if (region.size() != 2) return {};
    for (auto& ch : region) {
        if (ch < 'a' || ch > 'z') return {};
        ch = static_cast<char>(ch - 'a' + 'A');
    }
    return region;
}

std::string_view TalloLanguageCode(TalloLanguage language) {
    // Unknown has no row, so it falls through to the empty view.
    for (const auto& row : kCodes)
        if (row.language == language) return row.code;
    return {};
}

TalloLanguage TalloLanguageFromCode(std::string_view code) {
    // The comparison is exact: "en" matches and "EN" does not, so callers must pass the table's
    // own spelling.
    for (const auto& row : kCodes)
        if (row.code == code) return row.language;
    // Aliases lead to a language that has its own row above: "iw" gives Hebrew, whose code is then
    // "he".
    for (const auto& row : kAliases)
        if (row.code == code) return row.language;
    return TalloLanguage::Unknown;
}

TalloLanguage TalloLanguageFromLocale(std::string_view locale) {
    auto [language, region] = SplitLocale(locale);
    // "C.UTF-8" has already been cut to "c" here, so it counts as the C locale too.
    if (language == "c" || language == "posix") return TalloLanguage::English;
    // Must come before the table lookup, which sees the language alone and would turn "zh_TW" into
    // plain Chinese.
    if (language == "zh") {
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant") return TalloLanguage::ChineseTraditional;
        if (region == "cn" || region == "sg" || region == "hans") return TalloLanguage::ChineseSimplified;
        return TalloLanguage::Chinese;
    }
    // An empty locale name also ends here, as its language part has no characters.
    if (language.size() < 2 || language.size() > 3) return TalloLanguage::Unknown;
    return TalloLanguageFromCode(language);
}

std::string TalloSystemLocale() {
    // Follows the POSIX precedence. A variable set to an empty string counts as unset, so an empty
    // LC_ALL with LANG=de_DE gives "de_DE".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return "C";
}

TalloLanguage TalloSystemLanguage() { return TalloLanguageFromLocale(TalloSystemLocale()); }
