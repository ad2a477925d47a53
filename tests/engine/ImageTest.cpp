#include <gtest/gtest.h>

#include "engine/Image.h"

using engine::Color32;
using engine::Image;

// Halving averages each 2 x 2 block; colours count by their alpha, so a clear pixel
// (whatever its colour) darkens nothing, and odd sides keep their last row or column.
TEST(Image, HalvingAveragesBlocksWeightedByAlpha) {
    struct Case {
        const char* what;
        int w, h;
        Color32 block[4]; // bottom-left, bottom-right, top-left, top-right of the first block
        Color32 expected;
        int outW, outH;
    };
    const Color32 red{200, 0, 0, 255}, blue{0, 0, 200, 255}, clearBlack{0, 0, 0, 0};
    const Case cases[] = {
        {"uniform", 4, 4, {red, red, red, red}, red, 2, 2},
        {"half clear: the colour stays, the alpha halves", 4, 2, {red, clearBlack, red, clearBlack}, {200, 0, 0, 128}, 2, 1},
        {"two colours mix", 2, 2, {red, blue, red, blue}, {100, 0, 100, 255}, 1, 1},
        {"all clear", 2, 2, {clearBlack, clearBlack, clearBlack, clearBlack}, clearBlack, 1, 1},
        {"faint pixels weigh less", 2, 2, {{200, 0, 0, 192}, {0, 0, 200, 64}, {200, 0, 0, 192}, {0, 0, 200, 64}},
         {150, 0, 50, 128}, 1, 1},
    };
    for (const auto& c : cases) {
        Image img(c.w, c.h, red);
        img.SetPixel(0, 0, c.block[0]);
        img.SetPixel(1, 0, c.block[1]);
        img.SetPixel(0, 1, c.block[2]);
        img.SetPixel(1, 1, c.block[3]);
        const Image half = img.Halved();
        ASSERT_EQ(half.Width(), c.outW) << c.what;
        ASSERT_EQ(half.Height(), c.outH) << c.what;
        EXPECT_EQ(half.GetPixel(0, 0), c.expected) << c.what;
    }
    Image odd(3, 5, red);
    odd.SetPixel(2, 4, blue); // the top-right corner pixel covers its output pixel alone
    const Image half = odd.Halved();
    ASSERT_EQ(half.Width(), 2);
    ASSERT_EQ(half.Height(), 3);
    EXPECT_EQ(half.GetPixel(1, 2), blue);
    EXPECT_EQ(half.GetPixel(1, 1), red);
}
