/*
 * Runs the whole level build on small fixture levels in a scratch folder and checks the exit code,
 * the report, the error text and the files written. A test writes sources under src, calls
 * RunBuild and reads the results under out. Several tests build repeatedly in the same folder,
 * because what one run leaves on disk decides what the next one compiles, keeps or prunes. The
 * last test drives RenderIcon directly, without any level.
 */
#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Fixtures.h"
#include "levelc/Build.h"
#include "levelc/Files.h"
#include "levelc/Icon.h"

namespace levelc {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::FixtureSvg;

// The default fixture plus a hard mask: red, green and blue bands 20 px wide that meet without a
// gap, as 145 + 72 = 217 and 217 + 67 = 284.
FixtureSvg HardLevel() {
    FixtureSvg s;
    s.hardmask = R"(<rect width="512" height="512" fill="#fff"/>)"
                 R"(<rect x="246" y="145" width="20" height="72" fill="#f00"/>)"
                 R"(<rect x="246" y="217" width="20" height="67" fill="#0f0"/>)"
                 R"(<rect x="246" y="284" width="20" height="71" fill="#00f"/>)";
    return s;
}

class Build : public test::ScratchDir {
protected:
    struct Run {
        int code;
        std::string report, errors;
    };
    // Without write the output folder is left empty, as for a check run given no --out. checksKey
    // stands in for the settings that main derives from the judge template.
    Run RunBuild(bool write = true, const std::string& checksKey = {}) {
        RunOptions options;
        options.checksKey = checksKey;
        options.src = m_root / "src";
        options.out = write ? m_root / "out" : fs::path();
        options.write = write;
        std::ostringstream report, errors;
        int code = RunLevels(options, report, errors);
        return {code, report.str(), errors.str()};
    }
    fs::path Out(const std::string& rel) const { return m_root / "out" / rel; }
    // A missing file gives a null value instead of a parse exception.
    json ReadJson(const std::string& rel) const {
        auto text = ReadText(Out(rel));
        return text ? json::parse(*text) : json();
    }
    // One plain level, one with a hard mask and optional settings, and one bonus level with an
    // explicit null. The counts in the expected summaries rest on these three.
    void WriteStandardLevels() {
        WriteLevel("001-stick", FixtureSvg{});
        WriteLevel("002-hard", HardLevel(),
                   R"({ "title": "Hard stick", "tutorial": true, "tutorialSpeed": 0.5, "penWidth": 6.5 })");
        WriteLevel("bonus/01-star", FixtureSvg{}, R"({ "title": "Star", "specialLogic": null })");
    }
    // Modification times of every output file.
    std::map<std::string, fs::file_time_type> OutputTimes() const {
        // Keyed by path, so comparing two of these maps also notices files that were added or
        // removed.
        std::map<std::string, fs::file_time_type> times;
        for (const auto& e : fs::recursive_directory_iterator(m_root / "out"))
            if (e.is_regular_file()) times[e.path().string()] = e.last_write_time();
        return times;
    }
};

TEST_F(Build, WritesImagesTemplatesAndTheCatalogue) {
    WriteStandardLevels();
    Run run = RunBuild();
    // Everything below reads the output, so there is no point in going on after a failed build.
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_NE(run.report.find("3 levels: 3 compiled, 0 unchanged, 0 failed"), std::string::npos)
        << run.report;

    for (const char* file : {"picture.png", "piece.png", "mask.png", "level.json"}) {
        EXPECT_TRUE(fs::exists(Out("levels/001-stick/") / file)) << file;
        EXPECT_TRUE(fs::exists(Out("levels/bonus-01-star/") / file)) << file;
    }
    // The hard mask image is written only for a level whose source has one.
    EXPECT_FALSE(fs::exists(Out("levels/001-stick/hardmask.png")));
    EXPECT_TRUE(fs::exists(Out("levels/002-hard/hardmask.png")));
    // Output goes through temporary names, and none may remain after a finished build.
    for (const auto& e : fs::recursive_directory_iterator(m_root / "out"))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();

    // PNGs hold the top row first; engine::Image reads them back bottom-up.
    auto mask = engine::Image::LoadPng(Out("levels/001-stick/mask.png").string());
    ASSERT_TRUE(mask);
    // SVG rows count from the top, so row 160 of 512 is y = 511 - 160 = 351 here. Red is the upper
    // end of the stick, blue the lower.
    EXPECT_EQ(mask->GetPixel(256, 511 - 160), (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(mask->GetPixel(256, 511 - 340), (engine::Color32{0, 0, 255, 255}));
    // An opaque picture is written whole; a piece, mostly clear, is cut to what it shows, with
    // a pivot that puts the whole image's centre pixel (512, 512 of 1024) back where it was.
    auto picture = engine::Image::LoadPng(Out("levels/001-stick/picture.png").string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 1024);
    EXPECT_EQ(picture->GetPixel(512, 512), (engine::Color32{0xff, 0xd1, 0x66, 255}));
    json t = ReadJson("levels/001-stick/level.json");
    EXPECT_FALSE(t["components"][0].contains("m_pivot"));
    auto piece = engine::Image::LoadPng(Out("levels/001-stick/piece.png").string());
    ASSERT_TRUE(piece);
    EXPECT_LT(piece->Width(), 40);
    const json& pieceSprite = t["children"][0]["components"][0];
    ASSERT_TRUE(pieceSprite.contains("m_pivot")) << pieceSprite;
    // The pivot is a fraction of the cut image's size, so multiplying by that size gives a pixel.
    // Rounding matters because the product may fall just short of the whole number.
    const int cx = static_cast<int>(std::lround(pieceSprite["m_pivot"][0].get<double>() * piece->Width()));
    const int cy = static_cast<int>(std::lround(pieceSprite["m_pivot"][1].get<double>() * piece->Height()));
    EXPECT_EQ(piece->GetPixel(cx, cy), (engine::Color32{0x2d, 0x2a, 0x32, 255}));

    EXPECT_EQ(t["name"], "Level 001-stick");
    EXPECT_EQ(t["components"][0]["type"], "SpriteRenderer");
    EXPECT_EQ(t["components"][0]["m_image"], "picture.png");
    // 1024 / 102.4 makes the picture 10 world units wide, the same as the 512 px canvas at 51.2
    // pixels per unit.
    EXPECT_EQ(t["components"][0]["m_pixelsPerUnit"], 102.4);
    const json& c = t["components"][1];
    EXPECT_EQ(c["type"], "LevelComponent");
    EXPECT_EQ(c["m_title"], "Stick");
    EXPECT_NEAR(c["m_hintRadius"].get<double>(), 22.0 / 51.2, 1e-6); // world units
    EXPECT_EQ(c["m_hintRadiusPixels"], 22.0);
    // A whole pen width has to appear as a JSON integer; the hard level's 6.5 further down keeps
    // its fraction.
    EXPECT_TRUE(c["m_penWidth"].is_number_integer());
    EXPECT_TRUE(c["m_hardTargetRenderer"].is_null());
    EXPECT_TRUE(c["m_specialLogic"].is_null());
    EXPECT_EQ(c["m_mainRenderer"], "@");
    EXPECT_EQ(c["m_targetRenderer"], "@Target");
    // Hint pixels are bottom-up: y = 351 is row 160 from the top.
    EXPECT_EQ(c["m_hintPixels"][0], json::array({256, 351}));
    const json& children = t["children"];
    EXPECT_EQ(children[0]["name"], "Piece");
    EXPECT_EQ(children[0]["components"][0]["m_sortingOrder"], 1);
    EXPECT_EQ(children[1]["components"][0]["m_image"], "mask.png");
    EXPECT_EQ(children[1]["components"][0]["enabled"], false);
    // Taken from the end, which holds whether or not a hard mask's child sits before the hints.
    const json& hints = children.back()["children"];
    ASSERT_EQ(hints.size(), 9u);
    EXPECT_EQ(c["m_hints"][5], "@Hints/Hint5");
    EXPECT_EQ(hints[5]["name"], "Hint5");
    // The 0.5 aims at the pixel's centre and the 5 is half the canvas in world units: y = 351.5 /
    // 51.2 - 5, about 1.865.
    EXPECT_NEAR(hints[0]["position"][0].get<double>(), (256 + 0.5) / 51.2 - 5, 1e-6);
    EXPECT_NEAR(hints[0]["position"][1].get<double>(), (351 + 0.5) / 51.2 - 5, 1e-6);

    json hardLevel = ReadJson("levels/002-hard/level.json");
    json hard = hardLevel["components"][1];
    EXPECT_EQ(hard["m_hardTargetRenderer"], "@HardTarget");
    EXPECT_EQ(hardLevel["children"][2]["components"][0]["m_image"], "hardmask.png");
    EXPECT_EQ(hard["m_penWidth"], 6.5);
    EXPECT_EQ(ReadJson("levels/bonus-01-star/level.json")["components"][1]["m_specialLogic"], nullptr);

    json catalogue = ReadJson("levels/catalogue.json");
    // Bonus levels have a list of their own, so only the two numbered levels count here.
    ASSERT_EQ(catalogue["levels"].size(), 2u);
    // Compares the whole entry, so an extra key fails as well as a missing one.
    EXPECT_EQ(catalogue["levels"][1], json({{"key", "002-hard"},
                                            {"title", "Hard stick"},
                                            {"template", "levels/002-hard/level.json"},
                                            {"tutorial", true},
                                            {"tutorialSpeed", 0.5}}));
    ASSERT_EQ(catalogue["bonus"].size(), 1u);
    EXPECT_EQ(catalogue["bonus"][0]["template"], "levels/bonus-01-star/level.json");
}

// Three runs over one output folder: a first build, one with nothing changed, and one after a
// single edit.
TEST_F(Build, OnlyChangedLevelsAreRebuilt) {
    WriteStandardLevels();
    Run first = RunBuild();
    ASSERT_EQ(first.code, 0) << first.errors;
    auto before = OutputTimes();

    Run again = RunBuild();
    EXPECT_EQ(again.code, 0);
    EXPECT_NE(again.report.find("0 compiled, 3 unchanged"), std::string::npos) << again.report;
    // Nothing may be written again, the catalogue included.
    EXPECT_EQ(OutputTimes(), before);
    // An unchanged level still reports its line.
    EXPECT_NE(again.report.find("002-hard"), std::string::npos);
    // The hard mask's part of the line must be there too, although this run compiled nothing.
    EXPECT_NE(again.report.find("hard=RGB"), std::string::npos);

    fs::path json = m_root / "src/002-hard/level.json";
    std::ofstream(json) << R"({ "title": "Harder stick" })";
    // Pushes the time forward, so that the edit shows even where file times are too coarse to tell
    // two quick writes apart.
    fs::last_write_time(json, fs::last_write_time(json) + std::chrono::seconds(1));
    // Planted in the folder of the level about to be rebuilt; the end of the test expects it gone.
    fs::path leftover = Out("levels/002-hard/.picture.png.tmp-1-1");
    std::ofstream(leftover) << "from a build that was stopped";
    Run edited = RunBuild();
    EXPECT_EQ(edited.code, 0) << edited.errors;
    EXPECT_NE(edited.report.find("1 compiled, 2 unchanged"), std::string::npos) << edited.report;
    auto after = OutputTimes();
    // The untouched neighbour keeps its file time, while the edited level's template gets a new
    // one.
    EXPECT_EQ(after[Out("levels/001-stick/picture.png").string()],
              before[Out("levels/001-stick/picture.png").string()]);
    EXPECT_NE(after[Out("levels/002-hard/level.json").string()],
              before[Out("levels/002-hard/level.json").string()]);
    // The catalogue has to follow a title even when the other levels were skipped.
    EXPECT_EQ(ReadJson("levels/catalogue.json")["levels"][1]["title"], "Harder stick");
    EXPECT_FALSE(fs::exists(leftover));
}

// New judge thresholds can fail a level whose art has not changed.
TEST_F(Build, OtherCheckSettingsRecheckEveryLevel) {
    WriteStandardLevels();
    ASSERT_EQ(RunBuild(true, "judge A").code, 0);
    // The same key must leave the levels alone; otherwise the full rebuild below would prove
    // nothing about the key.
    EXPECT_NE(RunBuild(true, "judge A").report.find("0 compiled, 3 unchanged"), std::string::npos);
    Run other = RunBuild(true, "judge B");
    EXPECT_NE(other.report.find("3 compiled, 0 unchanged"), std::string::npos) << other.report;
}

// A good build comes first, so that there is a catalogue the failing run could damage.
TEST_F(Build, AFailingLevelFailsTheBuildAndWritesNothing) {
    WriteLevel("001-stick", FixtureSvg{});
    ASSERT_EQ(RunBuild().code, 0);
    auto catalogue = ReadText(Out("levels/catalogue.json"));

    FixtureSvg bad;
    // 100 x 100 = 10000 px of the 262144 on the canvas is 3.8%. The rectangle sits at the top
    // left, so the 0,0 to 99,99 in the message counts rows from the top, with both ends included.
    bad.mask += R"(<rect x="0" y="0" width="100" height="100" fill="#808080"/>)";
    WriteLevel("002-bad", bad);
    Run run = RunBuild();
    EXPECT_EQ(run.code, 1);
    std::string svg = (m_root / "src/002-bad/level.svg").string();
    EXPECT_NE(run.errors.find(svg + ": mask has 10000 px (3.8%) of no class colour; the first area is 10000 px of "
                                    "#808080 from 0,0 to 99,99"),
              std::string::npos)
        << run.errors;
    // The name is padded to a fixed column, so the number of blanks in the expected text matters.
    EXPECT_NE(run.report.find("002-bad                    FAIL  mask has 10000 px (3.8%)"), std::string::npos)
        << run.report;
    EXPECT_FALSE(fs::exists(Out("levels/002-bad")));
    // The earlier catalogue stays as it was, byte for byte.
    EXPECT_EQ(ReadText(Out("levels/catalogue.json")), catalogue);

    // Failing again on a no-op build: a bad level is never taken as up to date.
    EXPECT_EQ(RunBuild().code, 1);
}

TEST_F(Build, OutputsOfRemovedLevelsArePruned) {
    WriteStandardLevels();
    ASSERT_EQ(RunBuild().code, 0);
    // Has no source level and was not written by a build, unlike 002-hard, whose source goes next.
    fs::create_directories(Out("levels/keep-me"));
    fs::remove_all(m_root / "src/002-hard");
    Run run = RunBuild();
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_FALSE(fs::exists(Out("levels/002-hard")));
    EXPECT_TRUE(fs::exists(Out("levels/keep-me"))) << "folders the tool did not make stay";
    EXPECT_EQ(ReadJson("levels/catalogue.json")["levels"].size(), 1u);
}

// Of the two folders numbered 001 the error names 001-stick, so 001-again is the one that
// compiles. The other three folders fail on their names, which makes four failures.
TEST_F(Build, BadFolderNamesAreReported) {
    WriteLevel("001-stick", FixtureSvg{});
    WriteLevel("001-again", FixtureSvg{});
    WriteLevel("7-kite", FixtureSvg{});
    WriteLevel("bonus/001-star", FixtureSvg{});
    WriteLevel("1000-thousandth", FixtureSvg{});
    // A plain file among the level folders is neither reported nor counted.
    std::ofstream(m_root / "src/README.md") << "notes";
    Run run = RunBuild();
    EXPECT_EQ(run.code, 1);
    // Each folder that is no level counts as a failed one: the summary agrees with the exit status.
    EXPECT_NE(run.report.find("5 levels: 1 compiled, 0 unchanged, 4 failed"), std::string::npos) << run.report;
    // A fourth digit gets its own message about the limit instead of the general one about the
    // folder name.
    EXPECT_NE(run.errors.find("1000-thousandth: level numbers have three digits: at most 999 levels"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("7-kite: folder name is not NNN-slug"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("bonus/001-star: folder name is not NN-slug"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("001-stick: number 001 is also used by 001-again"), std::string::npos)
        << run.errors;
    // With failures on a fresh output folder no catalogue appears at all.
    EXPECT_FALSE(fs::exists(Out("levels/catalogue.json")));
}

TEST_F(Build, CheckValidatesWithoutWriting) {
    WriteStandardLevels();
    Run run = RunBuild(false);
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_NE(run.report.find("001-stick                  ok"), std::string::npos) << run.report;
    EXPECT_NE(run.report.find("bonus-01-star"), std::string::npos);
    // Not even the folder itself may be created.
    EXPECT_FALSE(fs::exists(m_root / "out"));
}

TEST_F(Build, IconRendersTheWholeSvgAtTheGivenSize) {
    fs::path svg = m_root / "icon.svg";
    // The rectangle fills the upper half of the 32-unit box. At 64 px that is y = 32 to 63
    // bottom-up, so (10, 60) is coloured and (10, 10) stays clear.
    std::ofstream(svg) << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
                          R"(<rect width="32" height="16" fill="#ff6b6b"/></svg>)";
    std::string error;
    // The test does not create the icons folder; RenderIcon has to cope with that.
    ASSERT_TRUE(RenderIcon(svg, m_root / "out/icons/icon.png", 64, &error)) << error;
    auto png = engine::Image::LoadPng((m_root / "out/icons/icon.png").string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Width(), 64);
    EXPECT_EQ(png->GetPixel(10, 60), (engine::Color32{0xff, 0x6b, 0x6b, 255})); // top half, rows bottom-up
    EXPECT_EQ(png->GetPixel(10, 10).a, 0);
    // A source that does not exist and a size of zero must both be reported as failures.
    EXPECT_FALSE(RenderIcon(m_root / "missing.svg", m_root / "out/x.png", 64, &error));
    EXPECT_FALSE(RenderIcon(svg, m_root / "out/x.png", 0, &error));
}

} // namespace
} // namespace levelc
