#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiWorld.h"
#include "engine/ui/UiText.h"
#include "game/ui/SaveWarning.h"
#include "sdk/TalloLanguage.h"

namespace {

namespace fs = std::filesystem;

// The game's own string tables, read in whatever language the player has.
struct SaveWarningLine : ::testing::Test, uiworld::World {
    SaveWarningLine() {
        fs::copy(DRAWFIX_SOURCE_DIR "/assets/strings", dir.Path() / "strings", fs::copy_options::recursive);
    }
    static std::string Shipped(const std::string& code) {
        auto table = uiworld::json::parse(std::ifstream(DRAWFIX_SOURCE_DIR "/assets/strings/" + code + ".json"));
        return table.value(SaveWarning::MessageKey, "");
    }
    static void Language(TalloLanguage lang) {
        Tallo::Reset();
        TalloConfig config;
        config.overrideSystemLanguage = lang;
        Tallo::init(config, {});
    }
};

} // namespace

// The line is the player's language, like every other text on screen: each shipped
// table has it, and a failing store shows it in the language in use.
TEST_F(SaveWarningLine, IsShownInThePlayersLanguage) {
    const std::string english = Shipped("en");
    ASSERT_FALSE(english.empty());
    for (const char* code : {"en", "de", "fr", "es", "pt", "ru", "tr", "ja"}) {
        SCOPED_TRACE(code);
        const std::string wanted = Shipped(code);
        if (std::string(code) != "en") {
            EXPECT_NE(wanted, english); // translated, not copied
        }
        Language(TalloLanguageFromCode(code));
        engine::ScopedPrefStore failing(engine::PrefStore::Open("")); // kept in memory: the player is told
        auto& object = engine.ActiveScene().CreateObject("Save Warning");
        auto& warning = object.AddComponent<SaveWarning>();
        Frames(1);
        ASSERT_TRUE(warning.Showing());
        auto* label = object.GetComponentInChildren<engine::UiText>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Text(), wanted);
        EXPECT_FALSE(engine::Log::Contains("is missing")) << "a key missing in " << code;
        object.Destroy();
        Frames(1);
    }
}
