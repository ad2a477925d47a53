// Inputs from outside the game that once ended badly: each is read with a clear
// message and defaults where the game can go on (tests/e2e/bad_input.sh tries
// them against the executable).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/Assets.h"
#include "engine/ConfigStore.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Template.h"
#include "engine/headless/InputScript.h"
#include "game/levels/LevelConfig.h"
#include "sdk/TalloSdkSettings.h"
#include "tests/engine/TempDir.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct BadInput : ::testing::Test {
    TempDir dir;
    void SetUp() override { engine::Log::Clear(); }
    void TearDown() override {
        engine::Log::SetFile("");
        engine::Log::Clear();
        engine::Assets::SetRoots("assets", "");
        Addressables::Reset();
    }
};

// A key from a downloaded file or a line of a script is logged with its bytes: a
// newline must not forge a second entry, an escape must not reach the terminal.
TEST_F(BadInput, LoggedOutsideBytesStayOnOneLineWithoutControlCharacters) {
    const auto file = dir.Path() / "log.txt";
    engine::Log::SetFile(file.string());
    engine::Log::Warning(std::string("Remote switch 'a\n[error] forged\x1b[2J\x7f") + '\0' +
                         "z' has the wrong type.");
    engine::Log::SetFile("");

    const std::string text = ReadAll(file);
    EXPECT_EQ(text,
              "[warning] Remote switch 'a\\x0a[error] forged\\x1b[2J\\x7f\\x00z' has the wrong type.\n");
    // Kept as it was for whoever reads the entries in the process.
    EXPECT_TRUE(engine::Log::Contains("a\n[error] forged\x1b"));
}

// The controls that are no ASCII byte: a C1 control (U+009B starts an escape on some
// terminals) and the marks that turn text round (U+202E, U+2066) print escaped;
// other text outside ASCII prints as it is.
TEST_F(BadInput, LoggedC1AndBidiControlsAreEscapedAndOtherTextIsKept) {
    const auto file = dir.Path() / "log.txt";
    engine::Log::SetFile(file.string());
    engine::Log::Warning("key '\xC2\x9B" "2J\xE2\x80\xAEtxt.exe\xE2\x81\xA6x\xD8\x9C' caf\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5");
    engine::Log::SetFile("");
    EXPECT_EQ(ReadAll(file), "[warning] key '\\u009b2J\\u202etxt.exe\\u2066x\\u061c' caf\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\n");
}

// A script over the size limit says so and names the limit; a byte-order mark
// before the first command is no part of it.
TEST_F(BadInput, AnInputScriptOverTheLimitSaysSoAndAByteOrderMarkIsSkipped) {
    const auto big = dir.Path() / "big.txt";
    std::ofstream(big) << std::string(5u << 20, '#');
    std::string error;
    EXPECT_FALSE(engine::headless::InputScript::Load(big.string(), error).has_value());
    EXPECT_NE(error.find("is larger than the limit of 4 MB"), std::string::npos) << error;
    const auto bom = dir.Path() / "bom.txt";
    WriteAll(bom, "\xEF\xBB\xBFwait 1\n");
    error.clear();
    EXPECT_TRUE(engine::headless::InputScript::Load(bom.string(), error).has_value()) << error;
}

// A PNG header claiming a size past the limit: refused before any pixel is decoded,
// where a 50 kB file could otherwise claim gigabytes of pixels.
TEST_F(BadInput, ImageHeaderPastTheSizeLimitIsRefusedBeforeDecoding) {
    auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(v >> shift));
    };
    struct Case {
        uint32_t width, height;
    };
    for (const Case& c : {Case{20000, 20000}, Case{8193, 1}, Case{1, 9000}}) {
        std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        be32(png, 13);
        png.insert(png.end(), {'I', 'H', 'D', 'R'});
        be32(png, c.width);
        be32(png, c.height);
        png.insert(png.end(), {1, 0, 0, 0, 0}); // one bit, grey: the smallest pixels to claim
        be32(png, 0);                           // the checksum is not checked
        // No image data: a decoder that went past the header would report that instead.
        std::string error;
        EXPECT_FALSE(engine::Image::DecodePng(png.data(), png.size(), &error));
        EXPECT_EQ(error, "image size out of range") << c.width << "x" << c.height;

        const auto file = dir.Path() / "claim.png";
        WriteAll(file, std::string(png.begin(), png.end()));
        error.clear();
        EXPECT_FALSE(engine::Image::LoadPng(file.string(), &error));
        EXPECT_EQ(error, "image size out of range") << c.width << "x" << c.height;
    }
}

// Catalogue entries with fields of the wrong type are left out with an error naming
// the catalogue; the good ones still make the sequence and resolve by key.
TEST_F(BadInput, CatalogueEntriesOfTheWrongTypeAreLeftOutAndNamed) {
    WriteAll(dir.Path() / "levels/catalogue.json", R"({
        "levels": [
            {"key": "a", "template": "levels/a/level.json"},
            {"key": 5, "template": "levels/b/level.json"},
            7,
            {"key": "c", "template": ["levels/c/level.json"]},
            {"key": "d", "template": "levels/d/level.json", "tutorial": "yes"},
            {"key": "e", "template": "levels/e/level.json", "tutorial": true, "tutorialSpeed": 2}
        ],
        "bonus": [{"key": 9}, {"key": "bonus-a", "template": "levels/bonus-a/level.json"}]
    })");
    engine::Assets::SetRoots(dir.Str(), "");

    for (bool byKey : {false, true}) {
        engine::Log::Clear();
        engine::ConfigStore store;
        LevelSequence sequence;
        store.Fill(sequence, engine::Json{{"catalogue", "levels/catalogue.json"}, {"catalogueKeys", byKey}});
        ASSERT_EQ(sequence.Count(), 2) << "by key: " << byKey;
        EXPECT_EQ(sequence.Levels[0]->Key(), "a");
        EXPECT_EQ(sequence.Levels[1]->Key(), "e");
        EXPECT_TRUE(sequence.Levels[1]->IsTutorial());
        EXPECT_TRUE(engine::Log::Contains("Level catalogue 'levels/catalogue.json': 4 entries of 'levels'"));
    }
    EXPECT_EQ(Addressables::PathOf("bonus-a"), "levels/bonus-a/level.json");
    EXPECT_EQ(Addressables::PathOf("e"), "levels/e/level.json");
    EXPECT_FALSE(Addressables::PathOf("b"));
    EXPECT_TRUE(engine::Log::Contains("1 entries of 'bonus'"));

    engine::Log::Clear();
    WriteAll(dir.Path() / "levels/catalogue.json", R"({"levels": 5})");
    engine::ConfigStore store;
    LevelSequence sequence;
    store.Fill(sequence, engine::Json{{"catalogue", "levels/catalogue.json"}});
    EXPECT_EQ(sequence.Count(), 0);
    EXPECT_TRUE(engine::Log::Contains("Level catalogue 'levels/catalogue.json': 'levels' is not a list"));
}

// A stored value of the right type that the getter cannot hold is named as damaged,
// not as "an int, not an int".
TEST_F(BadInput, StoredValueOutOfRangeIsReportedAsDamaged) {
    engine::PrefStore::Open(dir.Str())->SetInt("Coins", 5);
    // Written by another program: the int's type tag beside a 64-bit value.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.Path() / "progress.sqlite3").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 99999999999999 WHERE key = 'Coins'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto store = engine::PrefStore::Open(dir.Str());
    EXPECT_EQ(store->GetInt("Coins", 7), 7);
    EXPECT_TRUE(
        engine::Log::Contains("Preference 'Coins' holds a damaged value, not an int; the default is used."));
}

// The fallback language names a file of the strings folder: only a language code will do.
TEST_F(BadInput, FallbackLanguageMustBeALanguageCode) {
    struct Case {
        const char* code;
        const char* used;
        bool problem;
    };
    for (const Case& c : {Case{"de", "de", false}, Case{"../config/x", "en", true}, Case{"xx", "en", true},
                          Case{"", "en", true}}) {
        std::vector<std::string> problems;
        auto settings = TalloSdkSettings::FromJson(
            nlohmann::json{{"strings", {{"fallbackLanguage", c.code}}}}, &problems);
        EXPECT_EQ(settings.fallbackLanguage, c.used) << c.code;
        EXPECT_EQ(!problems.empty(), c.problem) << c.code;
    }
}

} // namespace

// Command-line values once taken silently: an endless --seconds, a negative seed
// read as none, an empty value read as not given (--data-dir "" used the player's
// own progress), a screenshot frame past the end; and a malformed --kill-at.
TEST(BadCommandLine, ValuesThatCannotMeanWhatTheySayAreRefusedWithTheOptionNamed) {
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--seconds", "inf"}, "--seconds needs a number from 0 to 1000000000, not 'inf'"},
        {{"--seconds", "1e400"}, "--seconds needs a number from 0 to 1000000000, not '1e400'"},
        {{"--seed", "-5"}, "--seed needs a whole number ≥ 0, not '-5'"},
        {{"--data-dir", ""}, "--data-dir needs a value, not an empty one"},
        {{"--remote-config", ""}, "--remote-config needs a value, not an empty one"},
        {{"--frames", "10", "--screenshot", "x.png", "--at-frame", "50"}, "--at-frame 50 is past the end of the run"},
        {{"--kill-at", "OnLineGood:0:3", "--trace-events", "t"}, "--kill-at needs EVENT"},
        {{"--kill-at", "OnLineGood:1:3"}, "--kill-at needs --trace-events"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, error).has_value()) << c.said;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
    std::string error;
    auto o = ParseOptions({"--seed", "0", "--seconds", "2.5", "--trace-events", "t", "--kill-at",
                           "CoinsRewarded|PackageRewarded@app:2:7"},
                          error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->seed, 0);
    EXPECT_EQ(o->killAtEvents, (std::vector<std::string>{"CoinsRewarded", "PackageRewarded"}));
    EXPECT_EQ(o->killAtSet, "app");
    EXPECT_EQ(o->killAtNth, 2);
    EXPECT_EQ(o->killAtFrames, 7);
}

// 200 000 nested template children overflowed the stack; a template nested past the
// limit is refused by name, one within it loads.
TEST_F(BadInput, ATemplateNestedPastTheLimitIsRefusedByName) {
    for (int depth : {200000, 100}) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
        text += R"({"name": "leaf"})";
        for (int i = 0; i < depth; ++i) text += "]}";
        WriteAll(dir.Path() / "prefabs/deep.json", text);
        engine::Assets::SetRoots(dir.Str(), "");
        engine::Log::Clear();
        auto t = engine::Template::Load("prefabs/deep.json");
        if (depth > engine::kMaxAssetNesting) {
            EXPECT_EQ(t, nullptr);
            EXPECT_TRUE(engine::Log::Contains("Asset 'prefabs/deep.json' nests deeper than 512 levels")) << depth;
        } else {
            EXPECT_NE(t, nullptr) << depth;
        }
    }
}

// A level placed at 1e39 (infinity as a float), scaled to nothing or given a pen no
// line can be drawn with loaded and looked playable, yet no line could be judged.
// Each such value is named with its file, object and field; transform values keep
// their defaults, a pen is brought within its limits.
TEST_F(BadInput, TemplateNumbersOutOfTheirLimitsAreNamedWithFileObjectAndField) {
    const struct Case {
        const char* node; // the fields of the picture object
        const char* component;
        const char* said;
    } cases[] = {
        {R"("position": [1e39, 0, 0])", "{}",
         "object 'Picture', field 'position' is [1e+39,0,0], outside -100000 to 100000; its default is kept."},
        {R"("position": [0, -2e5])", "{}", "object 'Picture', field 'position' is [0,-200000.0]"},
        {R"("scale": [0, 0, 0])", "{}",
         "object 'Picture', field 'scale' is [0,0,0], not 0.0001 to 10000 of either sign; its default is kept."},
        {R"("scale": [1, 1e-9, 1])", "{}", "object 'Picture', field 'scale' is [1,1e-09,1]"},
        {R"("rotation": 1e39)", "{}", "object 'Picture', field 'rotation' is 1e+39"},
        {"", R"({"type": "LevelComponent", "m_penWidth": 100000})",
         "object 'Picture', field 'm_penWidth' is 100000, outside 1 to 64 (or 0); 0 is used."},
        {"", R"({"type": "LevelComponent", "m_penWidth": 0.2})", "object 'Picture', field 'm_penWidth' is 0.2, outside 1 to 64 (or 0); 0 is used."},
        {"", R"({"type": "Drawable", "Pen_Width": 0})", "object 'Picture', field 'Pen_Width' is 0, outside 1 to 64; 1 is used."},
        {"", R"({"type": "Drawable", "Pen_Width": 100000})", "object 'Picture', field 'Pen_Width' is 100000, outside 1 to 64; 64 is used."},
        {"", R"({"type": "LevelComponent", "m_hintRadius": 1e39})",
         "object 'Picture', field 'm_hintRadius' is 1e+39, past the range of a float; its default is kept."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string node = std::string(R"({"name": "Level", "children": [{"name": "Picture")") +
                                 (*c.node ? ", " : "") + c.node + R"(, "components": [)" + c.component + "]}]}";
        WriteAll(dir.Path() / "levels/001-x/level.json", node);
        engine::Assets::SetRoots(dir.Str(), "");
        engine::Log::Clear();
        auto t = engine::Template::Load("levels/001-x/level.json");
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(engine::Log::Contains(std::string("Template 'levels/001-x/level.json': ") + c.said))
            << (engine::Log::Entries().empty() ? "" : engine::Log::Entries()[0].message);
        // What reaches the objects is within the limits.
        const auto& picture = t->Data()["children"][0];
        for (const char* field : {"position", "scale", "rotation"})
            if (picture.contains(field)) EXPECT_EQ(std::string(c.node).find(field), std::string::npos) << field;
        for (const auto& [key, value] : picture["components"][0].items())
            if (value.is_number()) EXPECT_LE(std::abs(value.get<double>()), 64) << key;
    }
    // Values within the limits, the level's own pen of 0 (the canvas's) included, pass unsaid.
    WriteAll(dir.Path() / "levels/001-x/level.json",
             R"({"name": "Level", "position": [0, -3.5, 0], "scale": [-1, 0.5, 1], "rotation": 90,
                 "components": [{"type": "LevelComponent", "m_penWidth": 0, "m_hintRadius": 0.3},
                                {"type": "Drawable", "Pen_Width": 8}]})");
    engine::Log::Clear();
    ASSERT_NE(engine::Template::Load("levels/001-x/level.json"), nullptr);
    EXPECT_TRUE(engine::Log::Entries().empty()) << engine::Log::Entries()[0].message;
}
