/*
 * Checks how a font style is chosen for the player's language and put on labels, and that the
 * shipped string tables agree with each other. In the style tests Language() fixes the SDK's
 * language, Config() fills a LocalizationConfig from inline JSON, and the config then picks the
 * first reference listing that language and swaps material and font on the labels whose material
 * it knows. The fixture supplies the style and material files and one label to restyle. The last
 * test uses none of this and reads the tables straight from the source tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "UiWorld.h"
#include "engine/ui/UiText.h"
#include "game/ui/FontMaterial.h"
#include "game/ui/LocalizationConfig.h"
#include "game/ui/LocalizationStyle.h"

using uiworld::json;

namespace {

struct Styles : ::testing::Test, uiworld::World {
    engine::UiText* text = nullptr;

    Styles() {
        Write("fonts/Outline.json", R"({"m_name": "Outline", "m_outlineWidth": 4})");
        Write("fonts/CjkOutline.json", R"({"m_name": "CjkOutline", "m_outlineWidth": 2})");
        Write("fonts/Other.json", R"({"m_name": "Other"})");
        // The language numbers are TalloLanguage values; 22 has to be Japanese for the tests below
        // to find this style. The second entry has a replacement material but no font, the case in
        // which a label must not change halfway.
        Write("styles/cjk.json", R"({"m_langs": [22, 40], "m_fonts": [
            {"m_orig": "fonts/Outline.json", "m_replacement": "fonts/CjkOutline.json", "m_font": "CJK"},
            {"m_orig": "fonts/Other.json", "m_replacement": "fonts/CjkOutline.json"}]})");
        // Replaces the same original as cjk.json but with another font, so the label's font tells
        // which of the two styles was applied.
        Write("styles/second.json", R"({"m_langs": [22], "m_fonts": [
            {"m_orig": "fonts/Outline.json", "m_replacement": "fonts/Other.json", "m_font": "Bold"}]})");
        // ApplyTo gives the label the material name "Outline", which is what the styles' entries
        // are matched against.
        text = &engine.ActiveScene().CreateObject("Label").AddComponent<engine::UiText>();
        text->SetFont("Regular");
        ProjectContext::Store().Get<FontMaterial>("fonts/Outline.json")->ApplyTo(*text);
    }
    static void Language(TalloLanguage lang) {
        TalloConfig config;
        config.overrideSystemLanguage = lang;
        Tallo::init(config, {});
    }
    static LocalizationConfig Config(const char* styles) {
        LocalizationConfig c;
        ProjectContext::Store().Fill(c, json::parse(styles));
        return c;
    }
};

} // namespace

TEST_F(Styles, TheStyleOfTheLanguageIsLoadedOnceThenServedFromTheCache) {
    Language(TalloLanguage::Japanese);
    auto c = Config(R"({"m_styles": [{"m_langs": [22, 40], "m_path": "styles/cjk.json"}]})");
    auto* style = c.LocalizedStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->Contains(TalloLanguage::ChineseSimplified));
    c.m_styles.clear(); // from now on only the cache can answer
    EXPECT_EQ(c.LocalizedStyle(), style);
    ProjectContext::Store().Fill(c, json::parse(R"({"m_styles": []})")); // loading again empties the cache
    EXPECT_EQ(c.LocalizedStyle(), nullptr);
}

TEST_F(Styles, ALanguageWithoutAStyleIsLookedUpAgainAtEveryCall) {
    Language(TalloLanguage::English);
    auto c = Config(R"({"m_styles": [{"m_langs": [22], "m_path": "styles/cjk.json"}]})");
    EXPECT_EQ(c.LocalizedStyle(), nullptr);
    // A miss is not cached, so this edit is seen by the next call. The reference's own list
    // decides: the style file still names only 22 and 40, yet English now gets it.
    c.m_styles[0].m_langs.push_back(TalloLanguage::English);
    EXPECT_NE(c.LocalizedStyle(), nullptr);
}

TEST_F(Styles, TheFirstReferenceListingTheLanguageWins) {
    Language(TalloLanguage::Japanese);
    // A language may be given as a code or as a number: "ja" and 22 both stand for Japanese. Both
    // references therefore match, and only their order separates them.
    auto c = Config(R"({"m_styles": [{"m_langs": ["ja"], "m_path": "styles/cjk.json"},
                                     {"m_langs": [22], "m_path": "styles/second.json"}]})");
    c.ApplyStyle(*text);
    EXPECT_EQ(text->Font(), "CJK");
    EXPECT_EQ(text->FontMaterial(), "CjkOutline");
    EXPECT_EQ(text->OutlineWidth(), 2.f);
}

TEST_F(Styles, OnlyLabelsWithAListedMaterialChangeAndNeverHalfway) {
    Language(TalloLanguage::Japanese);
    auto c = Config(R"({"m_styles": [{"m_langs": [22], "m_path": "styles/cjk.json"}]})");
    auto& unlisted = engine.ActiveScene().CreateObject("Unlisted").AddComponent<engine::UiText>();
    unlisted.SetFontMaterial("Mystery");
    unlisted.SetFont("Bold");
    auto& noFont = engine.ActiveScene().CreateObject("NoFont").AddComponent<engine::UiText>();
    ProjectContext::Store().Get<FontMaterial>("fonts/Other.json")->ApplyTo(noFont);
    noFont.SetFont("Bold");
    std::vector<engine::UiText*> labels = {text, &unlisted, &noFont};
    c.ApplyStyle(labels);
    EXPECT_EQ(text->Font(), "CJK");
    EXPECT_EQ(unlisted.Font(), "Bold");
    EXPECT_EQ(unlisted.FontMaterial(), "Mystery");
    // Its entry has no font: material and font stay together, unchanged.
    EXPECT_EQ(noFont.Font(), "Bold");
    EXPECT_EQ(noFont.FontMaterial(), "Other");
    // Styled once, a label no longer carries the original: a second pass leaves it.
    c.ApplyStyle(*text);
    EXPECT_EQ(text->FontMaterial(), "CjkOutline");
}

TEST_F(Styles, AnEmptySequenceOrAMissingStyleChangesNothing) {
    // With Japanese a style exists but there are no labels to change; with German there is no
    // style file to load.
    for (auto lang : {TalloLanguage::Japanese, TalloLanguage::German}) {
        Language(lang);
        auto c = Config(R"({"m_styles": [{"m_langs": [22], "m_path": "styles/cjk.json"},
                                         {"m_langs": [15], "m_path": "styles/missing.json"}]})");
        c.ApplyStyle(std::span<engine::UiText* const>{});
        EXPECT_EQ(text->Font(), "Regular");
    }
    for (const auto& entry : engine::Log::Entries()) // an unresolved path is not reported
        EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.message;
}

TEST(ShippedStringTables, EveryLanguageHasEveryKeyWithTheSamePlaceholders) {
    namespace fs = std::filesystem;
    // A file that can't be opened gives empty input, on which json::parse throws, so a missing
    // table fails the test.
    auto read = [](const fs::path& p) { return json::parse(std::ifstream(p)); };
    fs::path folder = DRAWFIX_SOURCE_DIR "/assets/strings";
    json english = read(folder / "en.json");
    auto placeholders = [](const std::string& s) {
        std::set<std::string> found;
        // Matches {0} to {4}. Collecting them in a set ignores order and repeats, so a translation
        // may put {1} before {0} but may not drop either.
        static const std::regex placeholder(R"(\{[0-4]\})");
        for (auto it = std::sregex_iterator(s.begin(), s.end(), placeholder); it != std::sregex_iterator();
             ++it)
            found.insert(it->str());
        return found;
    };
    for (const char* code : {"de", "fr", "es", "pt", "ru", "tr", "ja"}) {
        json table = read(folder / (std::string(code) + ".json"));
        // Equal sizes together with every English key being present mean that the table has no
        // extra keys either.
        EXPECT_EQ(table.size(), english.size()) << code;
        for (auto it = english.begin(); it != english.end(); ++it) {
            // Has to stop the test: indexing a missing key would add a null entry, and reading
            // that as a string throws.
            ASSERT_TRUE(table.contains(it.key())) << code << ": " << it.key();
            EXPECT_FALSE(table[it.key()].get<std::string>().empty()) << code << ": " << it.key();
            EXPECT_EQ(placeholders(table[it.key()]), placeholders(it.value())) << code << ": " << it.key();
        }
    }
}
