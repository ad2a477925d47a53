/*
 * Checks string formatting, table lookup with its fallbacks, the mapping from locale names to
 * languages, and localized lookups through Tallo itself. The fixture writes two small tables to a
 * temporary folder and points the asset roots there, so each lookup result can be traced to a line
 * of JSON in this document. The last test reads the project's own assets instead and picks the
 * language through LC_ALL. Asset roots, log and SDK state are shared by the whole process, so they
 * are set or cleared before the lookups that depend on them.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "sdk/TalloStrings.h"
#include "TalloTestSupport.h"

namespace {

using tallo_test::WriteIn;

// String tables in an assets folder of the test's own.
struct StringTables : ::testing::Test {
    TempDir assets;
    TalloStrings strings;
    void SetUp() override {
        std::filesystem::create_directories(assets.Path() / "strings");
        WriteIn(assets, "strings/en.json", R"({"hello": "Hello {0}!", "only_en": "English", "bye": "Bye"})");
        // Differs from the English table on purpose: "only_en" is absent and "bye" is a number,
        // which gives two separate reasons to fall back to English.
        WriteIn(assets, "strings/de.json", R"({"hello": "Hallo {0}!", "bye": 3})");
        engine::Assets::SetRoots(assets.Str(), "");
        // Emptied so that the exact counts checked later include only what this test logs.
        engine::Log::Clear();
    }
    // The roots outlive the fixture; putting the usual folders back keeps later tests from looking
    // in this test's directory.
    void TearDown() override { engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", DRAWFIX_BINARY_DIR "/generated"); }
    // Fills only {0}; the other four values stay empty.
    std::string Get(const std::string& key, std::string v0 = {}) { return strings.Get(key, {v0, {}, {}, {}, {}}); }
};

} // namespace

TEST(LocalizedFormat, PlaceholdersAreReplacedOnceAndBracesEscape) {
    // The last value looks like a placeholder itself: a second expansion pass would turn "{4}"
    // into "b" instead of "{1}".
    TalloStrings::Values v{"a", "b", "c", "d", "{1}"};
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"{0}{1}{2}{3}", "abcd"},
        {"{4}", "{1}"},       // a value is not expanded again
        {"{0} and {0}", "a and a"},
        {"{5} {x} {", "{5} {x} {"}, // not placeholders
        {"{{0}} }}", "{0} }"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TalloFormat(c.pattern, v), c.expected) << c.pattern;
}

TEST_F(StringTables, DeviceLanguageFirstThenFallbackThenTheKeyLoggedOnce) {
    strings.Load(TalloLanguage::German, "strings", "en");
    EXPECT_EQ(Get("hello", "Welt"), "Hallo Welt!");
    EXPECT_EQ(Get("only_en"), "English");
    EXPECT_EQ(Get("bye"), "Bye"); // not text in the German table
    EXPECT_TRUE(engine::Log::Contains("strings/de.json' has 1 entries that are not text"));
    EXPECT_EQ(Get("missing_key"), "missing_key");
    EXPECT_EQ(Get("missing_key"), "missing_key");
    // The key was looked up twice above, so a count of 1 shows that the repeat stays silent.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning, "Localized string 'missing_key' is missing."), 1u);
}

TEST_F(StringTables, LanguageWithoutATableUsesTheFallbackQuietly) {
    strings.Load(TalloLanguage::Afrikaans, "strings", "en");
    EXPECT_EQ(Get("hello", "x"), "Hello x!");
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error, ""), 0u);
}

TEST(LocalizedLanguage, LocaleNamesMapToTheSdkLanguages) {
    struct Case {
        const char* locale;
        TalloLanguage language;
    } cases[] = {
        {"de_DE.UTF-8", TalloLanguage::German},   {"ja_JP", TalloLanguage::Japanese},
        {"zh_TW.UTF-8", TalloLanguage::ChineseTraditional}, {"zh_CN", TalloLanguage::ChineseSimplified},
        {"zh", TalloLanguage::Chinese},           {"C", TalloLanguage::English},
        {"POSIX", TalloLanguage::English},        {"nb_NO", TalloLanguage::Norwegian},
        {"pt_BR@euro", TalloLanguage::Portuguese}, {"xx_YY", TalloLanguage::Unknown},
        {"", TalloLanguage::Unknown},
    };
    // Encoding and modifier suffixes don't affect the result, while for Chinese the region does:
    // TW gives Traditional, CN Simplified, and a bare "zh" the general value.
    for (const auto& c : cases) EXPECT_EQ(TalloLanguageFromLocale(c.locale), c.language) << c.locale;
    // Pins the numeric values, so adding or moving an enumerator ahead of these fails here.
    EXPECT_EQ(static_cast<int>(TalloLanguage::Hugarian), 18);
    EXPECT_EQ(static_cast<int>(TalloLanguage::Hindi), 43);
    EXPECT_EQ(TalloLanguageCode(TalloLanguage::ChineseSimplified), "zh-Hans");
    EXPECT_EQ(TalloLocaleRegion("de_DE.UTF-8"), "DE");
    EXPECT_EQ(TalloLocaleRegion("es_419"), "");
}

TEST(LocalizedSdk, GameStringsComeFromTheAuthoredTablesEvenBeforeStartUp) {
    tallo_test::ScopedEnv locale("LC_ALL", "de_AT.UTF-8");
    engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", "");
    // Comes after the locale and the roots are set, so the language is worked out from them; init
    // is not called in this test.
    Tallo::Reset();
    EXPECT_EQ(Tallo::language(), TalloLanguage::German);
    EXPECT_EQ(Tallo::getLocalizedString("tallo_ad_reward_in", "5"), "Belohnung in 5 s");
    Tallo::Reset();
    // Saves "de_AT.UTF-8" as its old value. Destruction runs in reverse, so that is restored
    // first, and then the outer guard restores what was there before the test.
    tallo_test::ScopedEnv english("LC_ALL", "en_GB.UTF-8");
    Tallo::Reset();
    EXPECT_EQ(Tallo::getLocalizedString("tallo_ad_reward_in", "5"), "Reward in 5 s");
    Tallo::Reset();
}
