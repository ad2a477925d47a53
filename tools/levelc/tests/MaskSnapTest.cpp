/*
 * Renders small SVG masks and runs SnapMask over them, which turns each pixel into one of the
 * class colours or counts it as off. Blended edge pixels and slightly wrong colours must find a
 * class, while a plainly different colour must be counted and its first pixel reported. Whether
 * edges are blended depends on shape-rendering and on where they fall on the pixel grid, so each
 * test picks its shapes accordingly.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "levelc/MaskSnap.h"
#include "levelc/SvgDocument.h"

namespace levelc {
namespace {

// The attributes are pasted straight behind id="mask", so they must begin with a space.
engine::Image RenderMask(const std::string& body, const std::string& attributes = "") {
    std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)"
        R"(<g id="mask")" +
        attributes + ">" + body + "</g></svg>";
    std::string error;
    auto doc = SvgDocument::FromData(svg, &error);
    EXPECT_TRUE(doc) << error;
    // A document that did not parse gives an empty image, so the caller carries on without
    // dereferencing null; the failure is already recorded above.
    return doc ? doc->Render("mask", 512, 512, &error) : engine::Image();
}

size_t CountColour(const engine::Image& image, engine::Color32 c) {
    size_t n = 0;
    for (auto p : image.Pixels())
        n += p == c;
    return n;
}

// The table is indexed by the value of the enum, so its order has to follow that of MaskClass.
constexpr auto kRed = kMaskColours[static_cast<int>(MaskClass::Red)];
constexpr auto kGreen = kMaskColours[static_cast<int>(MaskClass::Green)];
constexpr auto kWhite = kMaskColours[static_cast<int>(MaskClass::White)];

TEST(MaskSnap, AntiAliasedEdgesSnapToTheClassesOnEitherSide) {
    // No crispEdges: the circle's rim and the red/green seam at a half pixel are blended.
    engine::Image rendered = RenderMask(R"(<rect width="512" height="512" fill="#fff"/>)"
                                        R"(<circle cx="150.3" cy="150.7" r="60" fill="#f00"/>)"
                                        R"(<rect x="300" y="300" width="50.5" height="100" fill="#f00"/>)"
                                        R"(<rect x="350.5" y="300" width="50" height="100" fill="#0f0"/>)");
    size_t blended = 0;
    for (auto p : rendered.Pixels()) {
        MaskClass c;
        blended += !ClassOf(p, &c);
    }
    // Guards the test itself: without blended pixels the checks below would pass with nothing to
    // snap.
    ASSERT_GT(blended, 300u) << "the fixture should produce anti-aliased pixels";

    SnapResult snap = SnapMask(rendered);
    EXPECT_EQ(snap.offPixels, 0u);
    for (auto p : snap.mask.Pixels()) {
        MaskClass c;
        // Has to be an ASSERT: c has no initial value, so a failed lookup must end the test before
        // the next line reads it.
        ASSERT_TRUE(ClassOf(p, &c));
        ASSERT_NE(c, MaskClass::Black) << "a blend towards white must not become a dead zone";
    }
    double circle = std::numbers::pi * 60 * 60;
    double redArea = circle + 50.5 * 100;
    // Expects about 11310 + 5050 = 16360 px. An edge pixel may fall to either side, so the margin
    // is one pixel per unit of the rim, about 377, plus the seam's 100 rows.
    EXPECT_NEAR(static_cast<double>(CountColour(snap.mask, kRed)), redArea, 2 * std::numbers::pi * 60 + 100);
    // Columns 351 to 399 are fully green, 4900 px. The half-covered columns 350 and 400 may each
    // go either way, which gives 4900 to 5100.
    EXPECT_NEAR(static_cast<double>(CountColour(snap.mask, kGreen)), 50.0 * 100, 100);
}

TEST(MaskSnap, CrispMaskIsKeptExactly) {
    engine::Image rendered = RenderMask(R"(<rect width="512" height="512" fill="#fff"/>)"
                                        R"(<circle cx="150" cy="150" r="60" fill="#0ff"/>)",
                                        R"( shape-rendering="crispEdges")");
    SnapResult snap = SnapMask(rendered);
    EXPECT_EQ(snap.offPixels, 0u);
    // Compares whole images, so a snap that moved or smoothed the circle's rim would fail even if
    // the number of pixels per colour stayed the same.
    EXPECT_EQ(snap.mask.Pixels(), rendered.Pixels());
}

TEST(MaskSnap, SlightlyOffColoursTakeTheNearestClass) {
    SnapResult snap =
        SnapMask(RenderMask(R"(<rect width="512" height="512" fill="#fafafa"/>)"
                            R"(<rect x="10" y="10" width="100" height="100" fill="#f01010"/>)"));
    EXPECT_EQ(snap.offPixels, 0u);
    // The counts can be exact without crispEdges because the rectangle's edges lie on whole pixels
    // and nothing is blended.
    EXPECT_EQ(CountColour(snap.mask, kRed), 100u * 100u);
    EXPECT_EQ(CountColour(snap.mask, kWhite), 512u * 512u - 100u * 100u);
}

struct WrongColourCase {
    const char* name;
    const char* body;
    // A lower bound for the share of off pixels. The grey square is 10000 of 262144 px, 3.8%,
    // against a bound of 3%.
    double minShare;
    const char* firstColour;
    int firstX, firstY;
};

class MaskSnapWrongColour : public ::testing::TestWithParam<WrongColourCase> {};

TEST_P(MaskSnapWrongColour, IsCountedAndTheFirstPixelReported) {
    const auto& c = GetParam();
    // With crispEdges the first off pixel has the pure fill colour and not a blend with the white
    // around it.
    SnapResult snap = SnapMask(RenderMask(c.body, R"( shape-rendering="crispEdges")"));
    EXPECT_GE(snap.OffShare(), c.minShare);
    EXPECT_EQ(HexColour(snap.firstOffColour), c.firstColour);
    // The first pixel is the topmost and then the leftmost in SVG coordinates. Without a
    // background, row 0 is red from 0 to 9, so the first off pixel is at 10,0 and, being
    // transparent, is written with its alpha.
    EXPECT_EQ(snap.firstOffX, c.firstX);
    EXPECT_EQ(snap.firstOffY, c.firstY);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskSnapWrongColour,
    ::testing::Values(WrongColourCase{"grey",
                                      R"(<rect width="512" height="512" fill="#fff"/>)"
                                      R"(<rect x="120" y="33" width="100" height="100" fill="#7f7f7f"/>)",
                                      0.03, "#7f7f7f", 120, 33},
                      WrongColourCase{"orange",
                                      R"(<rect width="512" height="512" fill="#fff"/>)"
                                      R"(<rect x="5" y="300" width="60" height="60" fill="#ff8000"/>)",
                                      0.01, "#ff8000", 5, 300},
                      WrongColourCase{"no background",
                                      R"(<rect x="0" y="0" width="10" height="10" fill="#f00"/>)", 0.9,
                                      "#00000000", 10, 0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in names, so "no background"
        // becomes "no_background".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

} // namespace
} // namespace levelc
