#pragma once
// The SDK's language enumeration, numbered like the engine's system languages,
// and its link to locale names and string-table codes.
#include <string>
#include <string_view>

enum class TalloLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hugarian = 18,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
    Hindi = 43,
};

// The code that names the language's string table ("en", "ja", "zh-Hans"); empty for Unknown.
std::string_view TalloLanguageCode(TalloLanguage language);
// The language of a code as TalloLanguageCode gives it; Unknown when it names none.
TalloLanguage TalloLanguageFromCode(std::string_view code);
// The language of a POSIX locale name such as "ja_JP.UTF-8" or "zh_TW"; Unknown when unrecognised.
TalloLanguage TalloLanguageFromLocale(std::string_view locale);
// The territory of a POSIX locale name in upper case ("DE" for "de_DE.UTF-8"); empty when none.
std::string TalloLocaleRegion(std::string_view locale);
// The locale the environment asks for (LC_ALL, LC_MESSAGES, LANG); "C" when none is set.
std::string TalloSystemLocale();
// The device's language: the system locale's, English for the C locale.
TalloLanguage TalloSystemLanguage();
