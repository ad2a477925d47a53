// Counted phrases take the plural forms a native speaker expects: the CLDR plural
// rules of each shipped language choose among the forms its table gives.
#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "TalloTestSupport.h"
#include "sdk/TalloLanguage.h"
#include "engine/PluralFormat.h"
#include "sdk/TalloStrings.h"

namespace {

// Reads and parses the file anew on each call. A code without a table makes parse throw, which
// fails the test instead of giving an empty table.
nlohmann::json Table(const std::string& code) {
    std::ifstream in(std::string(DRAWFIX_SOURCE_DIR "/assets/strings/") + code + ".json");
    return nlohmann::json::parse(in);
}

// The codes come from the file names, so a new table is tested as soon as it is added. Directory
// order is unspecified; nothing here may depend on it.
std::vector<std::string> ShippedLanguages() {
    std::vector<std::string> codes;
    for (auto& entry : std::filesystem::directory_iterator(DRAWFIX_SOURCE_DIR "/assets/strings"))
        if (entry.path().extension() == ".json") codes.push_back(entry.path().stem().string());
    return codes;
}

// Asks ICU which plural categories a language has, such as one and other for English or one, few,
// many and other for Russian. An ICU failure gives an empty set, which callers must check.
std::set<std::string> PluralKeywords(const std::string& code) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale::forLanguageTag(code, status), status));
    std::set<std::string> keywords;
    if (U_FAILURE(status)) return keywords;
    // Reached only after the status check, since rules may be null when forLocale fails.
    std::unique_ptr<icu::StringEnumeration> names(rules->getKeywords(status));
    while (const char* name = names->next(nullptr, status)) keywords.insert(name);
    return keywords;
}

// Formats one phrase straight from its table, without TalloStrings. The key must exist: a missing
// one yields a JSON null, and get<std::string> then throws. A pattern that is refused becomes a
// marker text, so a comparison shows it in its failure message.
std::string Format(const std::string& code, const std::string& key, const std::string& v0, const std::string& v1 = {}) {
    auto text = TalloFormatPlural(Table(code)[key].get<std::string>(), {v0, v1, {}, {}, {}}, code);
    return text.value_or("(not a valid pattern)");
}

} // namespace

TEST(Plurals, EveryCountedPhraseOfEveryLanguageHasTheFormsItsRulesAskFor) {
    // A counted phrase is one whose English text has plural forms.
    std::vector<std::string> counted;
    // Held in a variable because items() only refers to the table; a temporary would be gone
    // before the loop body ran.
    const auto english = Table("en");
    for (auto& [key, value] : english.items())
        if (TalloIsPluralPattern(value.get<std::string>())) counted.push_back(key);
    // Without a minimum, a detector that found no plural patterns would leave the loops below
    // empty and the test green.
    ASSERT_GE(counted.size(), 5u);
    for (const auto& code : ShippedLanguages()) {
        auto table = Table(code);
        auto keywords = PluralKeywords(code);
        // An empty set would make the keyword loop pass without checking a single form.
        ASSERT_FALSE(keywords.empty()) << code;
        for (const auto& key : counted) {
            ASSERT_TRUE(table.contains(key)) << code << " " << key;
            const std::string pattern = table[key].get<std::string>();
            EXPECT_TRUE(TalloIsPluralPattern(pattern)) << code << " " << key << ": " << pattern;
            // A plain text search, so tables must write exactly one space between the keyword and
            // its brace: "few {" is found, "few{" is not.
            for (const auto& keyword : keywords)
                EXPECT_NE(pattern.find(keyword + " {"), std::string::npos)
                    << code << " " << key << " lacks the form '" << keyword << "'";
            // These counts reach the different Russian forms: 1, 21 and 101 take one, 2, 3 and 22
            // take few, 0, 5 and 11 take many. The "30" fills the second argument for phrases that
            // have one.
            for (const char* n : {"0", "1", "2", "3", "5", "11", "21", "22", "101", "1000000"})
                EXPECT_TRUE(TalloFormatPlural(pattern, {n, "30", {}, {}, {}}, code)) << code << " " << key << " " << n;
        }
    }
}

TEST(Plurals, EachLanguageChoosesTheRightForm) {
    struct Case {
        const char* code;
        const char* key;
        const char* n;
        const char* expected;
    };
    // The rows sit where languages differ. Russian goes by the last digits, so 21 is like 1 and 22
    // like 3, but 11 is like 5. French puts 0 in the singular, and the Japanese and Turkish nouns
    // stay the same after a number.
    const Case cases[] = {
        {"ru", "challenge_levels", "1", "1 картинка"},    {"ru", "challenge_levels", "3", "3 картинки"},
        {"ru", "challenge_levels", "5", "5 картинок"},    {"ru", "challenge_levels", "11", "11 картинок"},
        {"ru", "challenge_levels", "21", "21 картинка"},  {"ru", "challenge_levels", "22", "22 картинки"},
        {"ru", "coins_hint_cost", "2", "2 монеты"},       {"ru", "coins_hint_cost", "25", "25 монет"},
        {"en", "coins_hint_cost", "1", "1 coin"},         {"en", "coins_hint_cost", "2", "2 coins"},
        {"fr", "challenge_levels", "0", "0 dessin"},      {"fr", "challenge_levels", "2", "2 dessins"},
        {"de", "new_levels_count", "1", "1 neues Bild"},  {"de", "new_levels_count", "4", "4 neue Bilder"},
        {"pt", "challenge_levels", "1", "1 desenho"},     {"es", "challenge_levels", "7", "7 dibujos"},
        {"ja", "challenge_levels", "3", "3 枚"},          {"tr", "challenge_levels", "3", "3 resim"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.code, c.key, c.n), c.expected) << c.code << " " << c.n;
    // Two counts in one phrase: each must pick its own form, here few for 3 and many for 45.
    EXPECT_EQ(Format("ru", "challenge_description", "3", "45"), "Закончи 3 картинки за 45 секунд!");
    EXPECT_EQ(Format("en", "challenge_description", "1", "1"), "Finish 1 picture in 1 second!");
}

TEST(Plurals, TheSdkFormatsCountedPhrasesInTheDevicesLanguage) {
    engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", DRAWFIX_BINARY_DIR "/generated");
    TalloStrings strings;
    strings.Load(TalloLanguage::Russian, "strings", "en");
    EXPECT_EQ(strings.Get("challenge_levels", {"3", {}, {}, {}, {}}), "3 картинки");
    EXPECT_EQ(strings.Get("ui_close", {}), "Закрыть"); // a phrase without a count is left as it is
    // A broken pattern shows its text rather than nothing.
    EXPECT_FALSE(TalloFormatPlural("{0, plural, one {# x} other {# y}", {"1", {}, {}, {}, {}}, "en"));
}

// A build without ICU formats counted phrases with its built-in rules: for every
// counted phrase of every shipped language they give ICU's text, counts from 0 to
// the millions, whole and not.
TEST(Plurals, TheBuiltInRulesGiveIcusTextForEveryShippedPhrase) {
    // Counts the comparisons, so that an empty folder or a table without plural patterns fails at
    // the end instead of passing unnoticed.
    int compared = 0;
    for (const auto& code : ShippedLanguages()) {
        const auto table = Table(code);
        for (auto& [key, value] : table.items()) {
            // The type test must come first, as get<std::string> throws on a value that is not a
            // string.
            if (!value.is_string() || !TalloIsPluralPattern(value.get<std::string>())) continue;
            const std::string pattern = value.get<std::string>();
            // 12, 14 and 111 are Russian exceptions like 11, and fractions such as 1.5 have rules
            // of their own. The empty text and "abc" are no numbers: the test demands only that
            // both formatters treat them alike.
            for (const char* n : {"0", "1", "2", "3", "4", "5", "11", "12", "14", "21", "22", "25", "101", "111", "1000",
                                  "12345", "1000000", "2000000", "1.5", "0.5", "", "abc"}) {
                const std::string_view values[] = {n, "30", {}, {}, {}};
                EXPECT_EQ(engine::FormatPluralMessage(pattern, values, code),
                          TalloFormatPlural(pattern, {n, "30", {}, {}, {}}, code))
                    << code << " " << key << " n=" << n;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 0);
}

TEST(Plurals, TheBuiltInRulesRefuseWhatIcuRefusesAndQuoteAsIcuQuotes) {
    // The first three must be refused. In the fourth, 0 matches the exact =0 form before any
    // category. In the last, '' is one apostrophe, quoted braces and a quoted # are plain text,
    // and the apostrophe in l'image stands for itself: a count of 1 gives "It's {1} and l'image #
    // x".
    const char* patterns[] = {
        "{0, plural, one {# x} other {# y}",       // unclosed
        "{0, plural, one {# x}}",                  // no other form
        "{7}",                                     // no such argument
        "{0, plural, =0 {none} one {# x} other {# y}}",
        "It''s '{'{0}'}' and l'image {0, plural, one {'#' x} other {# y}}",
    };
    for (const char* pattern : patterns)
        for (const char* n : {"0", "1", "7"}) {
            const std::string_view values[] = {n, {}, {}, {}, {}};
            // Refusals are compared too: an empty result equals only another empty one, so
            // accepting a pattern that ICU refuses fails here.
            EXPECT_EQ(engine::FormatPluralMessage(pattern, values, "en"), TalloFormatPlural(pattern, {n, {}, {}, {}, {}}, "en"))
                << pattern << " n=" << n;
        }
}
