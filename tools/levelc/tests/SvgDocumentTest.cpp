/*
 * Tests rendering and sizing of SVG documents built in memory. One helper wraps a body and root
 * attributes in an svg element and parses it, so each test states just the markup that matters.
 * The render tests read single pixels back, and since image rows run bottom-up they flip y by
 * hand.
 */
#include <gtest/gtest.h>

#include "levelc/SvgDocument.h"

namespace levelc {
namespace {

SvgDocument Open(const std::string& root, const std::string& body) {
    // Receives the parser's message, which the expectation below prints if parsing fails.
    std::string error;
    auto doc = SvgDocument::FromData(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">" + body + "</svg>", &error);
    EXPECT_TRUE(doc) << error;
    return std::move(*doc);
}

TEST(SvgDocument, RendersStraightAlphaWithRowsBottomUp) {
    // A dark rect whose left edge falls mid-pixel, in the top rows of the SVG.
    SvgDocument doc =
        Open(R"(viewBox="0 0 64 64")",
             R"(<g id="piece"><rect x="10.5" y="0" width="20" height="10" fill="#2d2a32"/></g>)");
    std::string error;
    engine::Image img = doc.Render("piece", 64, 64, &error);
    ASSERT_EQ(img.Width(), 64) << error;
    // SVG y = 5 is row 63 - 5 counted from the bottom. Pixel 10 spans x 10 to 11 and the rect
    // starts at 10.5, so half of it is covered and alpha is about 128.
    engine::Color32 edge = img.GetPixel(10, 63 - 5);
    EXPECT_NEAR(edge.a, 128, 2);
    EXPECT_NEAR(edge.r, 0x2d, 2) << "colour must not stay premultiplied";
    EXPECT_NEAR(edge.g, 0x2a, 2);
    EXPECT_NEAR(edge.b, 0x32, 2);
    EXPECT_EQ(img.GetPixel(15, 63 - 5), (engine::Color32{0x2d, 0x2a, 0x32, 255}));
    // Row 5 from the bottom is near SVG y = 58, well below the rect's end at y = 10; an unflipped
    // image would show colour here.
    EXPECT_EQ(img.GetPixel(15, 5).a, 0);
}

TEST(SvgDocument, RendersOneLayerInItsPlace) {
    SvgDocument doc =
        Open(R"(viewBox="0 0 64 64")",
             R"(<g id="a" transform='translate(32 0)'><rect width="8" height="8" fill="#f00"/></g>)"
             R"(<g id="b"><rect width="8" height="8" fill="#0f0"/></g>)");
    std::string error;
    engine::Image a = doc.Render("a", 128, 128, &error);
    ASSERT_FALSE(a.Empty()) << error;
    // The 64-unit view box fills 128 pixels, so the shift of 32 units lands at pixel 64, and 4
    // more is inside the 16-pixel square.
    EXPECT_EQ(a.GetPixel(64 + 4, 127 - 4), (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(a.GetPixel(4, 127 - 4).a, 0) << "layer b must not be drawn";
    EXPECT_TRUE(doc.HasLayer("b"));
    EXPECT_FALSE(doc.HasLayer("c"));
    EXPECT_TRUE(doc.Render("c", 8, 8, &error).Empty());
}

TEST(SvgDocument, CanvasSize) {
    struct Case {
        const char* root;
        bool ok;
        double w, h;
    };
    // The view box wins over width and height when both are given; an origin other than zero and
    // sizes in cm must be refused with a message.
    for (auto c :
         {Case{R"(viewBox="0 0 512 512" width="100" height="100")", true, 512, 512},
          Case{R"(width="512" height="300")", true, 512, 300}, Case{R"(viewBox="10 0 512 512")", false, 0, 0},
          Case{R"(width="5cm" height="5cm")", false, 0, 0}}) {
        SvgDocument doc = Open(c.root, "<rect width=\"1\" height=\"1\"/>");
        double w = 0, h = 0;
        std::string error;
        EXPECT_EQ(doc.CanvasSize(&w, &h, &error), c.ok) << c.root;
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.root;
            EXPECT_EQ(h, c.h) << c.root;
        } else {
            EXPECT_FALSE(error.empty()) << c.root;
        }
    }
}

} // namespace
} // namespace levelc
