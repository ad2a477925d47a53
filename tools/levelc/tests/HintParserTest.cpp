/*
 * Feeds small SVG documents to the hint parser and checks the circle centres it returns, or the
 * error text when it refuses one. Each table row holds just the fragment that differs, and Svg()
 * wraps it in the same document. A separate test covers the step from SVG coordinates to canvas
 * pixels.
 */
#include <gtest/gtest.h>

#include "levelc/HintParser.h"
#include "levelc/Level.h"

namespace levelc {
namespace {

// The picture layer's circle at (1, 1) precedes each fragment, so a parser that gathered circles
// outside the hints group would return one centre too many.
std::string Svg(const std::string& inside) {
    return R"(<?xml version="1.0"?><!-- made by hand --><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
           R"(<g id="picture"><circle cx="1" cy="1" r="5"/></g>)" +
           inside + "</svg>";
}

TEST(CanvasPixel, FlipsSvgRowsToBottomLeftOrigin) {
    struct Case {
        Point svg;
        PixelPos pixel;
    };
    // The last case fixes the order of flip and rounding: 511 - 255.5 = 255.5 rounds up to 256,
    // whereas rounding y first would give 511 - 256 = 255.
    for (auto c : {Case{{0, 0}, {0, 511}}, Case{{0, 511}, {0, 0}}, Case{{10, 20}, {10, 491}},
                   Case{{511.4, 0.6}, {511, 510}}, Case{{255.5, 255.5}, {256, 256}}}) {
        EXPECT_EQ(CanvasPixel(c.svg), c.pixel) << c.svg.x << "," << c.svg.y;
    }
}

struct CentresCase {
    const char* name;
    const char* hints;
    std::vector<Point> centres;
};

class HintCentres : public ::testing::TestWithParam<CentresCase> {};

TEST_P(HintCentres, AreReadInDocumentOrderWithTransforms) {
    HintParse r = ParseHints(Svg(GetParam().hints));
    ASSERT_TRUE(r.ok) << r.error;
    // A count mismatch must stop the test here, because the loop indexes both lists with the same
    // i.
    ASSERT_EQ(r.centres.size(), GetParam().centres.size());
    for (size_t i = 0; i < r.centres.size(); ++i) {
        EXPECT_NEAR(r.centres[i].x, GetParam().centres[i].x, 1e-9) << i;
        EXPECT_NEAR(r.centres[i].y, GetParam().centres[i].y, 1e-9) << i;
    }
}

// Transforms apply from the circle outwards: in NestedAndOuterGroups (3, 4) moves to (3, 9),
// doubles to (6, 18) and shifts to (16, 18). A missing cx counts as 0, as in Plain's last circle.
INSTANTIATE_TEST_SUITE_P(
    Cases, HintCentres,
    ::testing::Values(
        CentresCase{"Plain",
                    R"(<g id="hints"><circle cx="30" cy="40" r="6"/><circle cx="10px" cy="400.5" r="6"/>)"
                    R"(<circle cy="7" r="6"/></g>)",
                    {{30, 40}, {10, 400.5}, {0, 7}}},
        CentresCase{"GroupTranslate",
                    R"(<g id="hints" transform='translate(100, 50)'><circle cx="1" cy="2"/></g>)",
                    {{101, 52}}},
        CentresCase{
            "NestedAndOuterGroups",
            R"(<g transform='translate(10)'><g id="hints" transform='scale(2)'><title>dots</title>)"
            R"(<g transform='translate(0 5)'><circle cx="3" cy="4"/></g><circle cx="1" cy="1"/></g></g>)",
            {{16, 18}, {12, 2}}},
        CentresCase{"RotateAboutPoint",
                    R"(<g id="hints"><circle transform='rotate(90 100 100)' cx="150" cy="100"/></g>)",
                    {{100, 150}}},
        CentresCase{"Matrix",
                    R"(<g id="hints" transform='matrix(1 0 0 1 5 6)'><circle cx="1" cy="1"/></g>)",
                    {{6, 7}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The error is a fragment to be found in the parser's message, so the wording around it may change
// without breaking a row.
struct RejectCase {
    const char* name;
    const char* body;
    const char* error;
};

class HintRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(HintRejects, WithAClearReason) {
    HintParse r = ParseHints(Svg(GetParam().body));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(GetParam().error), std::string::npos) << r.error;
}

// Twice puts its second hints group inside another group, so duplicates must be noticed at any
// depth and not just among the root's children.
INSTANTIATE_TEST_SUITE_P(
    Cases, HintRejects,
    ::testing::Values(
        RejectCase{"Missing", R"(<g id="piece"/>)", "missing layer \"hints\""},
        RejectCase{"Empty", R"(<g id="hints"></g>)", "no <circle>"},
        RejectCase{"UnknownTransform",
                   R"(<g id="hints" transform='perspective(3)'><circle cx="1" cy="1"/></g>)",
                   "unsupported transform \"perspective(3)\""},
        RejectCase{"BadArity", R"(<g id="hints" transform='rotate(1 2)'><circle cx="1" cy="1"/></g>)",
                   "rotate() with 2 arguments"},
        RejectCase{"PercentUnits", R"(<g id="hints"><circle cx="10%" cy="1"/></g>)", "cx=\"10%\""},
        RejectCase{"OtherShape", R"(<g id="hints"><use href="#dot"/></g>)", "<use> in the hints group"},
        RejectCase{"InsideDefs", R"(<defs><g id="hints"><circle cx="1" cy="1"/></g></defs>)",
                   "root or in plain <g> groups"},
        RejectCase{"Twice", R"(<g id="hints"><circle/></g><g><g id="hints"><circle/></g></g>)",
                   "more than one"},
        RejectCase{"BrokenXml", R"(<g id="hints"><circle cx="1"></g>)", "circle"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace levelc
