/*
 * Writes small levels to a scratch folder, compiles them from disk with CompileLevel and, where a
 * level comes out, runs ValidateLevel over it. The fixture's default drawing and settings are the
 * good level, and most cases change one thing in them and look for the resulting message. The
 * failures come in two tables: one for input that yields no level at all, the other for levels
 * that compile but break a rule. Expected texts carry measured pixels and positions, so a change
 * to the default drawing, to the measuring or to the wording shows up here.
 */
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
    // The folder name fills both of the first two fields, so the number at its front reaches the
    // checks: a tutorial in "004-stick" is reported as being on level 4.
    LevelSource Source(const std::filesystem::path& dir) {
        return {dir.filename().string(), dir.filename().string(), false, dir};
    }
    // Goes through real files, so the reading and parsing of level.svg and level.json are tested
    // along with the rest. Only the SVG has to be given; the settings and folder default to those
    // of the good level.
    CompileResult Compile(const FixtureSvg& svg, const std::string& json = test::DefaultLevelJson(),
                          const std::string& folder = "001-stick") {
        return CompileLevel(Source(WriteLevel(folder, svg, json)));
    }
    // Problems of a level that compiles, joined one a line.
    std::string Validate(const FixtureSvg& svg, const std::string& json = test::DefaultLevelJson(),
                         const std::string& folder = "001-stick") {
        // The result stays in a local because the level that ValidateLevel reads lives inside it.
        CompileResult c = Compile(svg, json, folder);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a string.
        EXPECT_TRUE(c.level) << (c.problems.empty() ? "" : c.problems[0].Format());
        // Stops before the empty level is dereferenced. The text is not empty on purpose: callers
        // take "" to mean that no rule was broken.
        if (!c.level) return "did not compile";
        LevelReport r = ValidateLevel(*c.level);
        std::string all;
        for (const auto& p : r.problems)
            all += p.Format() + "\n";
        // Problems only, without the summary line, so a level that passes gives an empty string.
        return all;
    }
};

TEST_F(LevelCheck, GoodLevelCompilesAndPasses) {
    CompileResult c = Compile(FixtureSvg{});
    // The streamed text is evaluated only if the assertion fails, so problems[0] is not touched
    // when a good level leaves the list empty.
    ASSERT_TRUE(c.level) << c.problems[0].Format();
    const CompiledLevel& level = *c.level;
    // The picture is compiled at twice the 512 units of the canvas, the mask at one pixel per
    // unit. Hint positions below are therefore mask pixels, not picture pixels.
    EXPECT_EQ(level.picture.Width(), 1024);
    EXPECT_EQ(level.mask.Width(), 512);
    EXPECT_FALSE(level.hardMask);
    ASSERT_EQ(level.hints.size(), 9u);
    // SVG y counts down from the top and image rows count up from the bottom, so y 160 becomes row
    // 511 - 160 = 351.
    EXPECT_EQ(level.hints[0], (PixelPos{256, 511 - 160}));
    // The hint at SVG y 160 is in the red zone (SVG y 140..217); rows are bottom-up in the image.
    EXPECT_EQ(level.mask.GetPixel(256, 511 - 160), (engine::Color32{255, 0, 0, 255}));
    // This spot, 120,250 in the SVG, lies in the fixture's dead zone. HintOnDeadZone further down
    // puts a dot on it.
    EXPECT_EQ(level.mask.GetPixel(120, 511 - 250), (engine::Color32{0, 0, 0, 255}));
    EXPECT_EQ(level.settings.title, "Stick");

    LevelReport r = ValidateLevel(level);
    EXPECT_TRUE(r.Ok()) << r.problems[0].Format();
    // Compared whole, so the column padding is part of what is tested, as well as the counts.
    EXPECT_EQ(r.Line(), "001-stick                  ok    zones=RGB    dead=1   hard=no     hints=9");
}

// An extra check returns a summary for the report line and a list of problems. The summaries are
// joined in the order the checks were passed, the problem text follows them, and a single problem
// turns "ok" into "FAIL" even though the level's own rules all hold.
TEST_F(LevelCheck, ExtraChecksAddTheirVerdicts) {
    CompileResult c = Compile(FixtureSvg{});
    ASSERT_TRUE(c.level);
    // Reads the hint count from the level it is handed, so the "9" in the expected line proves
    // that the check received the compiled level.
    ExtraCheck judge = [](const CompiledLevel& l) {
        return CheckOutcome{"judge path=good:1",
                            {"a line along the " + std::to_string(l.hints.size()) + " hints scores 1 star"}};
    };
    // An empty outcome must leave no trace: the expected line has just the usual two spaces
    // between the summaries of the checks before and after it.
    ExtraCheck quiet = [](const CompiledLevel&) { return CheckOutcome{}; };
    ExtraCheck other = [](const CompiledLevel&) { return CheckOutcome{"other=ok", {}}; };
    LevelReport r = ValidateLevel(*c.level, {judge, quiet, other});
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_TRUE(r.Line().starts_with("001-stick                  FAIL  zones=RGB")) << r.Line();
    EXPECT_TRUE(
        r.Line().ends_with("hints=9   judge path=good:1  other=ok  a line along the 9 hints scores 1 star"))
        << r.Line();
}

// A level that must not compile, with the file that should be blamed and part of the reason.
struct CompileFailure {
    // Becomes the end of the test's name, so GoogleTest needs it to be unique in the table and
    // made of letters, digits and underscores.
    const char* name;
    FixtureSvg svg;
    std::string json;
    const char* file; // level.svg or level.json
    const char* message;
};

// Starts from a fresh default drawing each time, so edits can't leak from one case to the next.
// The parameter is a plain function pointer, which means the lambdas passed in can't capture
// anything.
FixtureSvg With(void (*edit)(FixtureSvg&)) {
    FixtureSvg svg;
    edit(svg);
    return svg;
}

// Uses WithParamInterface because LevelCheck already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class LevelCompileFailure : public LevelCheck, public ::testing::WithParamInterface<CompileFailure> {};

TEST_P(LevelCompileFailure, NamesTheFileAndTheReason) {
    const auto& c = GetParam();
    CompileResult r = Compile(c.svg, c.json);
    EXPECT_FALSE(r.level);
    ASSERT_FALSE(r.problems.empty());
    bool found = false;
    // One problem must match on both counts: the full path of the file and a part of the message.
    // Further problems are allowed, since one mistake can have several consequences.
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
                           // 90 x 90 is 8100 px, 3.1% of the 512 x 512 mask. The reported corners
                           // are inclusive, so the area ends at 120 + 90 - 1 = 209 and 33 + 90 - 1
                           // = 122.
                           s.mask += R"(<rect x="120" y="33" width="90" height="90" fill="#7f7f7f"/>)";
                       }),
                       kJson, "level.svg", "mask has 8100 px (3.1%) of no class colour; the first area is 8100 px of #7f7f7f from 120,33 to "
                       "209,122"},
        CompileFailure{"WrongHardMaskColour", With([](FixtureSvg& s) {
                           // Covers the whole layer, hence 512 x 512 = 262144 px and 100%.
                           s.hardmask = R"(<rect width="512" height="512" fill="#ffa0a0"/>)";
                       }),
                       kJson, "level.svg", "hardmask has 262144 px (100.0%) of no class colour; the first area is 262144 px of #ffa0a0"},
        // A few pixels of no class colour are no longer snapped without a word.
        CompileFailure{"SmallOffPaletteArea", With([](FixtureSvg& s) {
                           // Nine pixels are 0.0034% of the mask and print as 0.00%, yet they
                           // still stop the compile: the count decides, not the rounded share.
                           s.mask += R"(<rect x="400" y="40" width="3" height="3" fill="#7f7f7f"/>)";
                       }),
                       kJson, "level.svg", "mask has 9 px (0.00%) of no class colour; the first area is 9 px of #7f7f7f from 400,40 to 402,42"},
        // Drawn before the zones, a dead zone where they lie vanishes from the judge's mask.
        CompileFailure{"DeadZoneUnderTheZones", With([](FixtureSvg& s) {
                           // Inserted just behind the first element, the white background, so the
                           // zones are painted over it. Of its 40 columns, 250 to 275 lie under
                           // the zones: 26 x 20 rows = 520 px lost. The first is given at y 319,
                           // the rectangle's bottom row.
                           s.mask.insert(s.mask.find("/>") + 2, R"(<rect x="250" y="300" width="40" height="20" fill="#000000"/>)");
                       }),
                       kJson, "level.svg", "520 px of a dead zone of the mask (first at 250,319) lie under its zones and are lost"},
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
                           // SVG has skewX and skewY but no plain skew. The hint dots' positions
                           // depend on the transforms around them, so one that can't be applied
                           // has to be an error.
                           s.hints = R"(<g transform='skew(3)'><circle cx="1" cy="1"/></g>)";
                       }),
                       kJson, "level.svg", "unsupported transform"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelCheck, MissingLayerIsNamed) {
    std::string svg = FixtureSvg{}.Text();
    // Edits the finished text, because the misspelling is in the layer's id and not in its
    // content. The 10 is the length of id="piece", quotes included.
    svg.replace(svg.find(R"(id="piece")"), 10, R"(id="peice")");
    auto dir = m_root / "src/001-stick";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before CompileLevel opens it.
    std::ofstream(dir / "level.svg") << svg;
    std::ofstream(dir / "level.json") << test::DefaultLevelJson();
    CompileResult r = CompileLevel(Source(dir));
    // Exactly one: the missing layer must not set off further messages about its content.
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].Format(),
              (dir / "level.svg").string() + ": missing layer \"piece\" (<g id=\"piece\">)");
}

// A level that compiles but breaks a rule of ValidateLevel.
struct CheckFailure {
    const char* name;
    FixtureSvg svg;
    // Matched as a part of the joined problems. The numbers follow from the input: dots at 160,
    // 200, 240, 280, 320 and 340 leave four gaps of 40 px and one of 20, hence one pair named "and
    // 3 more pairs".
    const char* message;
    // This and the folder come last and have defaults, so that cases about the drawing can leave
    // them out.
    std::string json = test::DefaultLevelJson();
    const char* folder = "001-stick";
};

class LevelCheckFailure : public LevelCheck, public ::testing::WithParamInterface<CheckFailure> {};

TEST_P(LevelCheckFailure, IsReported) {
    // Validate never returns an expected message for a level that fails to compile, so a case that
    // belongs in the other table fails here.
    std::string problems = Validate(GetParam().svg, GetParam().json, GetParam().folder);
    EXPECT_NE(problems.find(GetParam().message), std::string::npos) << problems;
}

// The value is pasted in as raw JSON, so a string has to bring its own quotes, as "\"mirror\""
// does. The radius 22 and pen 8 lie within their rules and leave the added key as the only thing
// to complain about.
std::string JsonWith(const std::string& key, const std::string& value) {
    return R"({ "title": "Stick", "hintRadius": 22, "penWidth": 8, ")" + key + "\": " + value + " }";
}

// The zones of the fixture, x from `left`, `width` wide.
std::string Zones(int left, int width) {
    // The callers centre the zones on the hint path at x 256, as 246 + 20 / 2 does. The measured
    // width comes out one less than the drawn one: 20 gives 19, 60 gives 59 and 12 gives 11.
    std::string x = std::to_string(left), w = std::to_string(width);
    // A complete mask with its own white background and no dead zone; a case that needs one
    // appends it. The three zones meet at y 217 and 284 without a gap.
    return R"(<rect width="512" height="512" fill="#ffffff"/>)"
           R"(<rect x=")" + x + R"(" y="140" width=")" + w + R"(" height="77" fill="#ff0000"/>)"
           R"(<rect x=")" + x + R"(" y="217" width=")" + w + R"(" height="67" fill="#00ff00"/>)"
           R"(<rect x=")" + x + R"(" y="284" width=")" + w + R"(" height="76" fill="#0000ff"/>)";
}

// Each breaks one rule of the levels' README and is told so, with the measured value.
INSTANTIATE_TEST_SUITE_P(
    Rules, LevelCheckFailure,
    ::testing::Values(
        CheckFailure{"ZonesTooNarrow", With([](FixtureSvg& s) { s.mask = Zones(246, 20); }),
                     "mask red zone is 19 px wide (middle of 5 samples along the path, one at 256,"},
        CheckFailure{"ZonesTooWide", With([](FixtureSvg& s) { s.mask = Zones(226, 60) + R"(<rect x="100" y="200" width="50" height="100" fill="#000000"/>)"; }),
                     "mask red zone is 59 px wide"},
        CheckFailure{"HardMaskNoHarder", With([](FixtureSvg& s) { s.hardmask = s.mask; }),
                     "hardmask zones are 39 px wide, no narrower than the mask's, and it has no more dead zone than "
                     "the mask"},
        CheckFailure{"HardZonesTooNarrow", With([](FixtureSvg& s) { s.hardmask = Zones(250, 12); }),
                     "hardmask red zone is 11 px wide (middle of 5 samples along the path, one at 256,183); hardmask "
                     "zones are 18–24 px wide"},
        CheckFailure{"DeadZoneTouchesAZone", With([](FixtureSvg& s) {
                         // The fixture's zones end at column 275, so this rectangle lies directly
                         // against them.
                         s.mask += R"(<rect x="276" y="150" width="14" height="20" fill="#000000"/>)";
                     }),
                     "a dead zone of the mask touches a zone at 276,"},
        CheckFailure{"DeadZoneNearThePath", With([](FixtureSvg& s) {
                         // The narrower zones end at column 269, which leaves two white columns
                         // before 272, so nothing touches. The distance to the path is 272 - 256 =
                         // 16 px, under the 20 required.
                         s.mask = Zones(242, 28) + R"(<rect x="272" y="150" width="14" height="20" fill="#000000"/>)";
                     }),
                     "a dead zone of the mask at 272,169 is 16 px from the hint path; dead zones keep 20 px from it"},
        CheckFailure{"TooFewDots", With([](FixtureSvg& s) { s.hints = FixtureSvg::Dots({160, 183, 205}); }),
                     "too few hint dots: 3; a level has 5 to 20"},
        CheckFailure{"DotsOutOfOrder",
                     With([](FixtureSvg& s) { s.hints = FixtureSvg::Dots({160, 183, 250, 205, 228, 273, 295, 318, 340}); }),
                     "hint dots out of order: dot 1 at 256,183 is followed by dot 2 67 px away, but dot 3 is 22 px "
                     "away"},
        CheckFailure{"DotsTooFarApart",
                     With([](FixtureSvg& s) { s.hints = FixtureSvg::Dots({160, 200, 240, 280, 320, 340}); }),
                     "hint dots 0 and 1 (at 256,160) are 40 px apart (and 3 more pairs); dots are 20–30 px apart"},
        CheckFailure{"DotsTooClose",
                     With([](FixtureSvg& s) { s.hints = FixtureSvg::Dots({160, 170, 183, 205, 228, 250, 273, 295, 318, 340}); }),
                     "hint dots 0 and 1 (at 256,160) are 10 px apart (and 1 more pairs)"},
        CheckFailure{"DotNearTheZoneEdge", With([](FixtureSvg& s) {
                         // Only the fifth dot, number 4 counting from 0, moves 12 px sideways. Its
                         // neighbours are still about 25 px away, within the spacing rule, while
                         // the zone's edge at 276 is just 8 px off.
                         s.hints = FixtureSvg::Dots({160, 183, 205, 228}) + FixtureSvg::Dots({250}, 268) +
                                   FixtureSvg::Dots({273, 295, 318, 340});
                     }),
                     "hint 4 at 268,250 is 8 px from the mask zone's edge; dots keep 12 px from it"},
        CheckFailure{"StraySpeck", With([](FixtureSvg& s) {
                         // Pure red, so it compiles, unlike the grey patch of the same size in
                         // SmallOffPaletteArea. It is a speck because it lies apart from the real
                         // red zone.
                         s.mask += R"(<rect x="400" y="100" width="3" height="3" fill="#ff0000"/>)";
                     }),
                     "mask has 1 stray speck of a zone colour, the first a red speck of 9 px at 400,"},
        CheckFailure{"HintRadiusOutOfRange", FixtureSvg{}, "level.json: hintRadius is 12; the rule is 18–30",
                     R"({ "title": "Stick", "hintRadius": 12, "penWidth": 8 })"},
        CheckFailure{"PenOutOfRange", FixtureSvg{}, "level.json: penWidth is 12; the rule is 6–10",
                     R"({ "title": "Stick", "hintRadius": 22, "penWidth": 12 })"},
        CheckFailure{"LateTutorial", FixtureSvg{},
                     "level.json: tutorial is true on level 4; only the first 3 levels are tutorials",
                     JsonWith("tutorial", "true"), "004-stick"},
        CheckFailure{"UnknownSpecialLogic", FixtureSvg{},
                     "level.json: specialLogic \"mirror\" is not a logic the game knows (it would be ignored); use "
                     "null",
                     JsonWith("specialLogic", "\"mirror\"")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelCheck, TheFirstLevelsMayBeTutorials) {
    // Level 3 is the last that may be a tutorial; LateTutorial tests the other side of the limit
    // with level 4.
    EXPECT_EQ(Validate(FixtureSvg{}, JsonWith("tutorial", "true"), "003-stick"), "");
}

TEST_F(LevelCheck, ACanvasOfTheWrongSizeIsGivenInWholePixels) {
    std::string svg = FixtureSvg{}.Text();
    // The 11 is the length of "0 0 512 512". Only the viewBox numbers change, while the drawing
    // keeps its coordinates.
    svg.replace(svg.find("0 0 512 512"), 11, "0 0 1024 1024");
    auto dir = m_root / "src/001-stick";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "level.svg") << svg;
    std::ofstream(dir / "level.json") << test::DefaultLevelJson();
    CompileResult r = CompileLevel(Source(dir));
    ASSERT_FALSE(r.problems.empty());
    EXPECT_EQ(r.problems[0].message, "the canvas is 1024 x 1024; levels are viewBox=\"0 0 512 512\"");
}

// A second table for the same test, which needs a prefix other than "Rules". The default drawing
// has dots 0 to 8, so an appended dot is number 9 and one put in front is number 0. In
// TransparentPicture a circle of radius 90 covers about 25447 of 262144 px, which leaves 90%
// transparent.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelCheckFailure,
    ::testing::Values(
        CheckFailure{"HintOnWhite", With([](FixtureSvg& s) { s.hints += FixtureSvg::Dots({300}, 300); }),
                     "hint 9 at 300,300 is on white in the mask, not on a zone"},
        CheckFailure{"HintOnDeadZone",
                     With([](FixtureSvg& s) { s.hints = FixtureSvg::Dots({250}, 120) + s.hints; }),
                     "hint 0 at 120,250 is on black in the mask"},
        CheckFailure{"HintOutsideCanvas", With([](FixtureSvg& s) { s.hints += FixtureSvg::Dots({520}); }),
                     "hint 9 at 256,520 is outside the canvas"},
        CheckFailure{"HintOffTheHardMask", With([](FixtureSvg& s) {
                         // The blue zone ends at y 324 here instead of 360, so the last dot, at
                         // 340, is on blue in the mask but on white in the hardmask.
                         s.hardmask = R"(<rect width="512" height="512" fill="#fff"/>)"
                                      R"(<rect x="246" y="140" width="20" height="77" fill="#f00"/>)"
                                      R"(<rect x="246" y="217" width="20" height="67" fill="#0f0"/>)"
                                      R"(<rect x="246" y="284" width="20" height="40" fill="#00f"/>)";
                     }),
                     "hint 8 at 256,340 is on white in the hardmask"},
        CheckFailure{"NoBlueZone",
                     With([](FixtureSvg& s) { s.mask.replace(s.mask.find("#0000ff"), 7, "#00ff00"); }),
                     "mask has no blue zone"},
        CheckFailure{"StrayZonePixels", With([](FixtureSvg& s) {
                         // Magenta appears nowhere else in the mask, so these 5 x 5 = 25 px are
                         // judged as a zone that is too small, not as a speck beside a larger one.
                         s.mask += R"(<rect x="400" y="400" width="5" height="5" fill="#f0f"/>)";
                     }),
                     "mask magenta zone is only 25 px"},
        CheckFailure{"ZonesAwayFromThePiece", With([](FixtureSvg& s) {
                         // The zones stay around x 256, well over 24 px from this circle in the
                         // far corner.
                         s.piece = R"(<circle cx="450" cy="450" r="20" fill="#2d2a32"/>)";
                     }),
                     "of the mask's zone pixels lie within 24 px of the piece"},
        CheckFailure{"HintPathMissesAZone", With([](FixtureSvg& s) {
                         // Starts 20 px to the right of the path, which runs straight down at x
                         // 256, so no dot or line between dots enters it.
                         s.mask += R"(<rect x="276" y="140" width="40" height="40" fill="#0ff"/>)";
                     }),
                     "the hint path never reaches the cyan zone of the mask"},
        CheckFailure{"HintPathCrossesADeadZone", With([](FixtureSvg& s) {
                         // Begins 6 px beside the path's centre line and is still reported as
                         // crossed, whereas the patch 16 px away in DeadZoneNearThePath is only
                         // too near.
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
