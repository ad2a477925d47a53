#include <fstream>

#include <gtest/gtest.h>

#include "Fixtures.h"
#include "levelc/Checks.h"
#include "levelc/Level.h"

namespace levelc {
namespace {

using test::FixtureSvg;

class LevelCheck : public test::ScratchDir {
protected:
    LevelSource Source(const std::filesystem::path& dir) {
        return {dir.filename().string(), dir.filename().string(), false, dir};
    }
    CompileResult Compile(const FixtureSvg& svg, const std::string& json = test::DefaultLevelJson()) {
        return CompileLevel(Source(WriteLevel("001-stick", svg, json)));
    }
    // Problems of a level that compiles, joined one a line.
    std::string Validate(const FixtureSvg& svg) {
        CompileResult c = Compile(svg);
        EXPECT_TRUE(c.level) << (c.problems.empty() ? "" : c.problems[0].Format());
        if (!c.level) return "did not compile";
        LevelReport r = ValidateLevel(*c.level);
        std::string all;
        for (const auto& p : r.problems)
            all += p.Format() + "\n";
        return all;
    }
};

TEST_F(LevelCheck, GoodLevelCompilesAndPasses) {
    CompileResult c = Compile(FixtureSvg{});
    ASSERT_TRUE(c.level) << c.problems[0].Format();
    const CompiledLevel& level = *c.level;
    EXPECT_EQ(level.picture.Width(), 1024);
    EXPECT_EQ(level.mask.Width(), 512);
    EXPECT_FALSE(level.hardMask);
    ASSERT_EQ(level.hints.size(), 6u);
    EXPECT_EQ(level.hints[0], (PixelPos{256, 511 - 160}));
    // The hint at SVG y 160 is in the red zone (SVG y 140..217); rows are bottom-up in the image.
    EXPECT_EQ(level.mask.GetPixel(256, 511 - 160), (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(level.mask.GetPixel(120, 511 - 250), (engine::Color32{0, 0, 0, 255}));
    EXPECT_EQ(level.settings.title, "Stick");

    LevelReport r = ValidateLevel(level);
    EXPECT_TRUE(r.Ok()) << r.problems[0].Format();
    EXPECT_EQ(r.Line(), "001-stick                  ok    zones=RGB    dead=1   hard=no     hints=6");
}

TEST_F(LevelCheck, ExtraChecksAddTheirVerdicts) {
    CompileResult c = Compile(FixtureSvg{});
    ASSERT_TRUE(c.level);
    ExtraCheck judge = [](const CompiledLevel& l) {
        return CheckOutcome{"judge path=good:1",
                            {"a line along the " + std::to_string(l.hints.size()) + " hints scores 1 star"}};
    };
    ExtraCheck quiet = [](const CompiledLevel&) { return CheckOutcome{}; };
    ExtraCheck other = [](const CompiledLevel&) { return CheckOutcome{"other=ok", {}}; };
    LevelReport r = ValidateLevel(*c.level, {judge, quiet, other});
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_TRUE(r.Line().starts_with("001-stick                  FAIL  zones=RGB")) << r.Line();
    EXPECT_TRUE(
        r.Line().ends_with("hints=6   judge path=good:1  other=ok  a line along the 6 hints scores 1 star"))
        << r.Line();
}

struct CompileFailure {
    const char* name;
    FixtureSvg svg;
    std::string json;
    const char* file; // level.svg or level.json
    const char* message;
};

FixtureSvg With(void (*edit)(FixtureSvg&)) {
    FixtureSvg svg;
    edit(svg);
    return svg;
}

class LevelCompileFailure : public LevelCheck, public ::testing::WithParamInterface<CompileFailure> {};

TEST_P(LevelCompileFailure, NamesTheFileAndTheReason) {
    const auto& c = GetParam();
    CompileResult r = Compile(c.svg, c.json);
    EXPECT_FALSE(r.level);
    ASSERT_FALSE(r.problems.empty());
    bool found = false;
    for (const auto& p : r.problems)
        found = found || (p.file == (m_root / "src/001-stick" / c.file).string() &&
                          p.message.find(c.message) != std::string::npos);
    EXPECT_TRUE(found) << r.problems[0].Format();
}

const std::string kJson = test::DefaultLevelJson();

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelCompileFailure,
    ::testing::Values(
        CompileFailure{"WrongMaskColour", With([](FixtureSvg& s) {
                           s.mask += R"(<rect x="120" y="33" width="90" height="90" fill="#7f7f7f"/>)";
                       }),
                       kJson, "level.svg", "mask has 3.1% pixels of no class colour (#7f7f7f at 120,33)"},
        CompileFailure{"WrongHardMaskColour", With([](FixtureSvg& s) {
                           s.hardmask = R"(<rect width="512" height="512" fill="#ffa0a0"/>)";
                       }),
                       kJson, "level.svg", "hardmask has 100.0% pixels of no class colour (#ffa0a0 at 0,0)"},
        CompileFailure{"MalformedJson", FixtureSvg{}, R"({ "title": "Stick", )", "level.json",
                       "malformed JSON"},
        CompileFailure{"MisspeltKey", FixtureSvg{}, R"({ "title": "Stick", "hintradius": 20 })", "level.json",
                       "unknown key \"hintradius\""},
        CompileFailure{"NoTitle", FixtureSvg{}, R"({ "hintRadius": 20 })", "level.json", "\"title\""},
        CompileFailure{"TutorialNotBool", FixtureSvg{}, R"({ "title": "Stick", "tutorial": "yes" })",
                       "level.json", "\"tutorial\" must be true or false"},
        CompileFailure{"NegativePen", FixtureSvg{}, R"({ "title": "Stick", "penWidth": -2 })", "level.json",
                       "\"penWidth\""},
        CompileFailure{"HugePen", FixtureSvg{}, R"({ "title": "Stick", "penWidth": 800 })", "level.json",
                       "\"penWidth\" must be a number in (0, 64]"},
        CompileFailure{"HintTransform", With([](FixtureSvg& s) {
                           s.hints = R"(<g transform='skew(3)'><circle cx="1" cy="1"/></g>)";
                       }),
                       kJson, "level.svg", "unsupported transform"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelCheck, MissingLayerIsNamed) {
    std::string svg = FixtureSvg{}.Text();
    svg.replace(svg.find(R"(id="piece")"), 10, R"(id="peice")");
    auto dir = m_root / "src/001-stick";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "level.svg") << svg;
    std::ofstream(dir / "level.json") << test::DefaultLevelJson();
    CompileResult r = CompileLevel(Source(dir));
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].Format(),
              (dir / "level.svg").string() + ": missing layer \"piece\" (<g id=\"piece\">)");
}

struct CheckFailure {
    const char* name;
    FixtureSvg svg;
    const char* message;
};

class LevelCheckFailure : public LevelCheck, public ::testing::WithParamInterface<CheckFailure> {};

TEST_P(LevelCheckFailure, IsReported) {
    std::string problems = Validate(GetParam().svg);
    EXPECT_NE(problems.find(GetParam().message), std::string::npos) << problems;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelCheckFailure,
    ::testing::Values(
        CheckFailure{"HintOnWhite", With([](FixtureSvg& s) { s.hints += FixtureSvg::Dots({300}, 300); }),
                     "hint 6 at 300,300 is on white in the mask, not on a zone"},
        CheckFailure{"HintOnDeadZone",
                     With([](FixtureSvg& s) { s.hints = FixtureSvg::Dots({250}, 120) + s.hints; }),
                     "hint 0 at 120,250 is on black in the mask"},
        CheckFailure{"HintOutsideCanvas", With([](FixtureSvg& s) { s.hints += FixtureSvg::Dots({520}); }),
                     "hint 6 at 256,520 is outside the canvas"},
        CheckFailure{"HintOffTheHardMask", With([](FixtureSvg& s) {
                         s.hardmask = R"(<rect width="512" height="512" fill="#fff"/>)"
                                      R"(<rect x="246" y="140" width="20" height="77" fill="#f00"/>)"
                                      R"(<rect x="246" y="217" width="20" height="67" fill="#0f0"/>)"
                                      R"(<rect x="246" y="284" width="20" height="40" fill="#00f"/>)";
                     }),
                     "hint 5 at 256,340 is on white in the hardmask"},
        CheckFailure{"NoBlueZone",
                     With([](FixtureSvg& s) { s.mask.replace(s.mask.find("#0000ff"), 7, "#00ff00"); }),
                     "mask has no blue zone"},
        CheckFailure{"StrayZonePixels", With([](FixtureSvg& s) {
                         s.mask += R"(<rect x="400" y="400" width="5" height="5" fill="#f0f"/>)";
                     }),
                     "mask magenta zone is only 25 px"},
        CheckFailure{"ZonesAwayFromThePiece", With([](FixtureSvg& s) {
                         s.piece = R"(<circle cx="450" cy="450" r="20" fill="#2d2a32"/>)";
                     }),
                     "of the mask's zone pixels lie within 24 px of the piece"},
        CheckFailure{"HintPathMissesAZone", With([](FixtureSvg& s) {
                         s.mask += R"(<rect x="276" y="140" width="40" height="40" fill="#0ff"/>)";
                     }),
                     "the hint path never reaches the cyan zone of the mask"},
        CheckFailure{"HintPathCrossesADeadZone", With([](FixtureSvg& s) {
                         s.mask += R"(<rect x="262" y="230" width="10" height="10" fill="#000"/>)";
                     }),
                     "the hint path crosses a dead zone of the mask at 262,"},
        CheckFailure{"TransparentPicture",
                     With([](FixtureSvg& s) { s.picture = R"(<circle cx="256" cy="256" r="90"/>)"; }),
                     "picture is 90% transparent"},
        CheckFailure{"EmptyPiece", With([](FixtureSvg& s) { s.piece = ""; }), "piece layer draws nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace levelc
