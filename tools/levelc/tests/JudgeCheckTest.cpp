#include <fstream>
#include <future>
#include <sstream>

#include <gtest/gtest.h>

#include "Fixtures.h"
#include "levelc/Build.h"
#include "levelc/ExtraChecks.h"
#include "levelc/Judge.h"
#include "levelc/Level.h"

namespace levelc {
namespace {

using test::FixtureSvg;

class JudgeCheck : public test::ScratchDir {
protected:
    CompiledLevel Compile(const FixtureSvg& svg, const std::string& json = test::DefaultLevelJson()) {
        auto dir = WriteLevel("001-stick", svg, json);
        CompileResult c = CompileLevel({"001-stick", "001-stick", false, dir});
        EXPECT_TRUE(c.level) << (c.problems.empty() ? "" : c.problems[0].Format());
        return c.level ? std::move(*c.level) : CompiledLevel{};
    }
};

// The summary of a straight piece (no chord, every-second-dot line or zigzag to try): the hint path
// drawn forwards, backwards and fast has `path`'s verdict.
std::string Judged(const std::string& path, const char* middle = "bad", const char* shifted = "bad",
                   const char* sides = "left=bad right=bad") {
    return "judge path=" + path + " back=" + path + " fast=" + path + " scribble=bad middle=" + middle +
           " shifted=" + shifted + " chord=- halves=- " + sides + " zigzag=-";
}
const std::string kAllWell = Judged("good:3");

TEST_F(JudgeCheck, TheFixtureLevelPassesOnBothMasks) {
    CheckOutcome plain = JudgeStrokes(Compile(FixtureSvg{}));
    EXPECT_TRUE(plain.problems.empty()) << plain.problems[0];
    EXPECT_EQ(plain.summary, kAllWell);

    // Narrower zones on the hard mask, still along the whole path.
    FixtureSvg hard;
    hard.hardmask = R"(<rect width="512" height="512" fill="#fff"/>)"
                    R"(<rect x="244" y="140" width="24" height="77" fill="#f00"/>)"
                    R"(<rect x="244" y="217" width="24" height="67" fill="#0f0"/>)"
                    R"(<rect x="244" y="284" width="24" height="76" fill="#00f"/>)";
    CheckOutcome both = JudgeStrokes(Compile(hard));
    EXPECT_TRUE(both.problems.empty()) << both.problems[0];
    EXPECT_EQ(both.summary, kAllWell + "  hard" + kAllWell.substr(5));

    // A piece near the top-left corner: a mask judged upside down or mirrored would miss it.
    FixtureSvg corner;
    corner.piece = R"(<path d="M120 40 L120 195" stroke="#2d2a32" stroke-width="8"/>)";
    corner.mask = R"(<rect width="512" height="512" fill="#fff"/>)"
                  R"(<rect x="100" y="30" width="40" height="60" fill="#f00"/>)"
                  R"(<rect x="100" y="90" width="40" height="50" fill="#0f0"/>)"
                  R"(<rect x="100" y="140" width="40" height="65" fill="#00f"/>)";
    corner.hints = FixtureSvg::Dots({45, 85, 125, 165, 190}, 120);
    CheckOutcome cornered = JudgeStrokes(Compile(corner));
    EXPECT_TRUE(cornered.problems.empty()) << cornered.problems[0];
    EXPECT_EQ(cornered.summary, kAllWell);
}

struct JudgeFailure {
    const char* name;
    FixtureSvg svg;
    std::string json;
    std::string summary;
    const char* message;
    size_t problems = 3; // the hint path forwards, backwards and fast fail alike
    nlohmann::json judgeFields = nlohmann::json::object();
};

FixtureSvg Edited(void (*edit)(FixtureSvg&)) {
    FixtureSvg svg;
    edit(svg);
    return svg;
}

class JudgeCheckFailure : public JudgeCheck, public ::testing::WithParamInterface<JudgeFailure> {};

TEST_P(JudgeCheckFailure, NamesTheStrokeTheMaskAndWhy) {
    const auto& c = GetParam();
    CheckOutcome outcome = JudgeStrokes(Compile(c.svg, c.json), c.judgeFields);
    EXPECT_EQ(outcome.summary, c.summary);
    ASSERT_EQ(outcome.problems.size(), c.problems) << outcome.summary;
    EXPECT_NE(outcome.problems[0].find(c.message), std::string::npos) << outcome.problems[0];
}

const std::string kJson = test::DefaultLevelJson();

INSTANTIATE_TEST_SUITE_P(
    Cases, JudgeCheckFailure,
    ::testing::Values(
        // Two dots at the ends: the stroke between them runs far from both.
        JudgeFailure{"SparseHints", Edited([](FixtureSvg& s) {
                         s.hints = FixtureSvg::Dots({160, 340});
                     }),
                     kJson, Judged("good:1"),
                     "judge: a line along the hint path on the mask is good with 1 star, wanted good with 3 "
                     "stars (overlap"},
        JudgeFailure{"SmallHintRadius", FixtureSvg{},
                     R"({ "title": "Stick", "hintRadius": 12, "penWidth": 8 })",
                     Judged("good:1"), "px away from the hints"},
        // The piece lies along the middle row, and so does a careless line.
        JudgeFailure{"PieceAcrossTheMiddle", Edited([](FixtureSvg& s) {
                         s.piece = R"(<path d="M60 256 L452 256" stroke="#2d2a32" stroke-width="8"/>)";
                         s.mask = R"(<rect width="512" height="512" fill="#fff"/>)"
                                  R"(<rect x="40" y="236" width="144" height="40" fill="#f00"/>)"
                                  R"(<rect x="184" y="236" width="144" height="40" fill="#0f0"/>)"
                                  R"(<rect x="328" y="236" width="144" height="40" fill="#00f"/>)";
                         s.hints = "";
                         for (int x = 60; x <= 452; x += 28)
                             s.hints += "<circle cx=\"" + std::to_string(x) + "\" cy=\"256\" r=\"6\"/>";
                     }),
                     kJson, Judged("good:3", "good:1"),
                     "judge: stroke \"middle\", a straight line across the middle, wins 1 star on the mask; it "
                     "must be bad",
                     1},
        // Zones far wider than the piece (yet small enough for the path to cover a tenth of them):
        // moving the path off the piece still lands on them.
        JudgeFailure{"ZonesWiderThanThePiece", Edited([](FixtureSvg& s) {
                         s.mask = R"(<rect width="512" height="512" fill="#fff"/>)"
                                  R"(<rect x="240" y="60" width="96" height="100" fill="#f00"/>)"
                                  R"(<rect x="240" y="160" width="96" height="100" fill="#0f0"/>)"
                                  R"(<rect x="240" y="260" width="96" height="100" fill="#00f"/>)";
                     }),
                     kJson, Judged("good:3", "bad", "good:1", "left=good:1 right=bad"),
                     "judge: stroke \"shifted\", the hint path shifted by (+64,+64), wins 1 star on the mask",
                     2},
        // A big extra zone on the hard mask: the path covers too little of the zones there.
        JudgeFailure{"HardMaskZoneFarAway", Edited([](FixtureSvg& s) {
                         s.hardmask =
                             s.mask + R"(<rect x="360" y="0" width="152" height="512" fill="#f00"/>)";
                     }),
                     kJson, kAllWell + "  hard" + Judged("bad").substr(5),
                     "judge: a line along the hint path on the hardmask is bad, wanted good with 3 stars"},
        // The judge template's thresholds are the ones that count.
        JudgeFailure{"StricterHintThreshold",
                     FixtureSvg{},
                     kJson,
                     Judged("good:2"),
                     "on the mask is good with 2 stars, wanted good with 3 stars",
                     3,
                     {{"hintsTouchedCoef", 1.5}}},
        JudgeFailure{"StricterOverlapThreshold",
                     FixtureSvg{},
                     kJson,
                     Judged("bad"),
                     "a line along the hint path on the mask is bad",
                     3,
                     {{"colorPixelsCoef", 0.9}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Strokes a lazy or clever player would draw instead of the piece, each on a level whose mask lets
// that one win: the level fails and says which stroke won, with its stars.
struct CheatCase {
    const char* name;
    FixtureSvg svg;
    const char* message;
};

class JudgeCheat : public JudgeCheck, public ::testing::WithParamInterface<CheatCase> {};

TEST_P(JudgeCheat, TheWinningStrokeIsNamed) {
    CheckOutcome outcome = JudgeStrokes(Compile(GetParam().svg));
    std::string all;
    for (const auto& p : outcome.problems)
        all += p + "\n";
    EXPECT_NE(all.find(GetParam().message), std::string::npos) << outcome.summary << "\n" << all;
}

// An arc sagging 44 px below its chord, with zones (and, in some cases, more) drawn over it.
FixtureSvg Arc(const std::string& extraUnder) {
    FixtureSvg s;
    s.piece = R"(<path d="M180 256 Q256 344 332 256" stroke="#2d2a32" stroke-width="8" fill="none"/>)";
    s.mask = R"(<rect width="512" height="512" fill="#ffffff"/>)" + extraUnder +
             R"(<path d="M180 256 Q218 300 256 300" stroke="#ff0000" stroke-width="34" fill="none"/>)"
             R"(<path d="M256 300 Q280 300 300 285" stroke="#00ff00" stroke-width="34" fill="none"/>)"
             R"(<path d="M300 285 Q320 272 332 256" stroke="#0000ff" stroke-width="34" fill="none"/>)";
    s.hints = R"(<circle cx="180" cy="256"/><circle cx="198" cy="274"/><circle cx="218" cy="289"/>)"
              R"(<circle cx="237" cy="297"/><circle cx="256" cy="300"/><circle cx="275" cy="297"/>)"
              R"(<circle cx="294" cy="289"/><circle cx="314" cy="274"/><circle cx="332" cy="256"/>)";
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JudgeCheat,
    ::testing::Values(
        // A green band along the chord: the straight stroke from the first dot to the last reaches
        // every zone without leaving them.
        CheatCase{"Chord", Arc(R"(<rect x="170" y="240" width="172" height="32" fill="#00ff00"/>)"),
                  "judge: stroke \"chord\", the straight chord from the first dot to the last, wins"},
        // The piece's whole box and more is zone: scribbling over it is as good as drawing it.
        CheatCase{"Zigzag", Arc(R"(<rect x="160" y="236" width="192" height="86" fill="#00ff00"/>)"),
                  "judge: stroke \"zigzag\", a zigzag filling the piece's bounding box, wins"},
        // A zone reaching far to the east of a vertical stick: a line beside the piece wins.
        CheatCase{"Sideways", [] {
                      FixtureSvg s;
                      s.mask = R"(<rect width="512" height="512" fill="#ffffff"/>)"
                               R"(<rect x="236" y="140" width="100" height="77" fill="#ff0000"/>)"
                               R"(<rect x="236" y="217" width="100" height="67" fill="#00ff00"/>)"
                               R"(<rect x="236" y="284" width="100" height="76" fill="#0000ff"/>)";
                      return s;
                  }(),
                  "judge: stroke \"left\", the hint path moved"},
        // A sawtooth whose tips are every second dot, on one big zone: cutting the teeth still wins.
        CheatCase{"EverySecondDot", [] {
                      FixtureSvg s;
                      s.piece = R"(<path d="M226 160 L286 200 L226 240 L286 280 L226 320" stroke="#2d2a32" )"
                                R"(stroke-width="8" fill="none"/>)";
                      s.mask = R"(<rect width="512" height="512" fill="#ffffff"/>)"
                               R"(<rect x="200" y="140" width="112" height="70" fill="#ff0000"/>)"
                               R"(<rect x="200" y="210" width="112" height="70" fill="#00ff00"/>)"
                               R"(<rect x="200" y="280" width="112" height="60" fill="#0000ff"/>)";
                      s.hints = R"(<circle cx="226" cy="160"/><circle cx="286" cy="200"/><circle cx="226" cy="240"/>)"
                                R"(<circle cx="286" cy="280"/><circle cx="226" cy="320"/>)";
                      return s;
                  }(),
                  "judge: stroke \"halves\", the polyline through every second dot, wins"}),
    [](const auto& info) { return std::string(info.param.name); });

// A straight piece may be drawn straight: the chord, the every-second-dot line and the zigzag are
// not tried on it; a curved one they are.
TEST_F(JudgeCheck, StraightPiecesAreNotAskedToRefuseTheChord) {
    EXPECT_NE(JudgeStrokes(Compile(FixtureSvg{})).summary.find("chord=- halves=-"), std::string::npos);
    CheckOutcome arc = JudgeStrokes(Compile(Arc("")));
    EXPECT_NE(arc.summary.find("chord=bad"), std::string::npos) << arc.summary;
    EXPECT_NE(arc.summary.find("zigzag=bad"), std::string::npos) << arc.summary;
}

// The game's own judge template: its thresholds are read, and the fixture level passes with them.
TEST_F(JudgeCheck, ReadsTheThresholdsOfTheGamesJudgeTemplate) {
    std::string error;
    auto fields = ReadJudgeFields(DRAWFIX_JUDGE_PREFAB, &error);
    ASSERT_TRUE(fields) << error;
    for (const char* key : {"colorPixelsCoef", "whitePixelsCoef", "hintsTouchedCoef", "outsideHintsMax"})
        EXPECT_TRUE(fields->contains(key)) << key;
    CheckOutcome outcome = JudgeStrokes(Compile(FixtureSvg{}), *fields);
    EXPECT_EQ(outcome.summary, kAllWell);
}

TEST_F(JudgeCheck, AnUnusableJudgeTemplateIsNamedWithTheReason) {
    const struct {
        const char* file;
        const char* text; // nullptr: no file
        const char* reason;
    } cases[] = {
        {"missing.json", nullptr, "cannot be read"},
        {"broken.json", "{ \"components\": [", "is not valid JSON"},
        {"other.json", R"({ "components": [ { "type": "Drawable" } ] })", "has no GameManager component"}};
    for (const auto& c : cases) {
        auto path = m_root / c.file;
        if (c.text) std::ofstream(path) << c.text;
        std::string error;
        EXPECT_FALSE(ReadJudgeFields(path, &error)) << c.file;
        EXPECT_EQ(error, path.string() + ": " + c.reason);
    }
}

// Levels compile on several threads; the judge is one per process, so they must take turns.
TEST_F(JudgeCheck, LevelsJudgedOnManyThreadsGetTheirOwnVerdicts) {
    CompiledLevel good = Compile(FixtureSvg{});
    FixtureSvg sparse;
    sparse.hints = FixtureSvg::Dots({160, 340});
    CompiledLevel bad = Compile(sparse);
    std::vector<std::future<CheckOutcome>> runs;
    for (int i = 0; i < 8; ++i)
        runs.push_back(std::async(std::launch::async, [&, i] { return JudgeStrokes(i % 2 ? bad : good); }));
    for (int i = 0; i < 8; ++i) {
        CheckOutcome o = runs[i].get();
        EXPECT_EQ(o.summary, i % 2 ? Judged("good:1") : kAllWell) << i;
        EXPECT_EQ(o.problems.size(), i % 2 ? 3u : 0u) << i;
    }
}

TEST_F(JudgeCheck, AFailingJudgementFailsTheBuildNamingTheLevelAndTheCheck) {
    WriteLevel("001-stick", FixtureSvg{});
    FixtureSvg sparse;
    sparse.hints = FixtureSvg::Dots({160, 340});
    auto failing = WriteLevel("002-sparse", sparse);
    RunOptions options;
    options.src = m_root / "src";
    options.out = m_root / "out";
    options.extraChecks = StandardExtraChecks();
    std::ostringstream report, errors;
    EXPECT_EQ(RunLevels(options, report, errors), 1);
    EXPECT_NE(
        report.str().find("001-stick                  ok    zones=RGB    dead=1   hard=no     hints=9   " + kAllWell + "\n"),
        std::string::npos)
        << report.str();
    EXPECT_NE(report.str().find("002-sparse                 FAIL"), std::string::npos) << report.str();
    EXPECT_NE(errors.str().find((failing / "level.svg").string() + ": judge: a line along the hint path"),
              std::string::npos)
        << errors.str();
    EXPECT_FALSE(std::filesystem::exists(m_root / "out/levels/002-sparse/level.json"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "out/levels/catalogue.json"));
}

} // namespace
} // namespace levelc
