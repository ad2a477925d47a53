#if DRAWFIX_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/sdl/SdlText.h"

using engine::TextRequest;
using engine::sdl::SdlTextRasterizer;
using engine::sdl::TextRun;

namespace {

// Ink per column, summed over the rows: the same glyphs give the same profile
// whatever the line's height.
std::vector<int> ColumnInk(const engine::Image& img, int from, int to) {
    std::vector<int> ink;
    for (int x = from; x < to; ++x) {
        int sum = 0;
        for (int y = 0; y < img.Height(); ++y) sum += img.GetPixel(x, y).a;
        ink.push_back(sum);
    }
    return ink;
}

int Distance(const std::vector<int>& a, const std::vector<int>& b) {
    int d = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) d += std::abs(a[i] - b[i]);
    return d;
}

// The leftmost and rightmost inked column of each line: rows with ink that touch.
std::vector<std::pair<int, int>> InkBands(const engine::Image& img) {
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = 0; y < img.Height(); ++y) {
        int minX = img.Width(), maxX = -1;
        for (int x = 0; x < img.Width(); ++x)
            if (img.GetPixel(x, y).a > 64) minX = std::min(minX, x), maxX = std::max(maxX, x);
        if (maxX < 0) {
            inBand = false;
            continue;
        }
        if (!inBand) bands.push_back({minX, maxX});
        bands.back() = {std::min(bands.back().first, minX), std::max(bands.back().second, maxX)};
        inBand = true;
    }
    return bands;
}

struct Fallback : ::testing::Test {
    SdlTextRasterizer text;
    void SetUp() override { ASSERT_TRUE(text.Ok()); }
};

} // namespace

TEST_F(Fallback, EachRunTakesTheFirstFontWithItsGlyphs) {
    struct Case {
        const char* text;
        const char* style;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"レベル 12", "CJK", {{"CJK", "レベル "}, {"Regular", "12"}}},
        {"レベル 12", "Bold", {{"CJK", "レベル "}, {"Bold", "12"}}},
        {"Level 12", "Bold", {{"Bold", "Level 12"}}},
        {"ステージ", "Regular", {{"CJK", "ステージ"}}},
        {"x2 コイン\n100", "CJK", {{"Regular", "x2 "}, {"CJK", "コイン\n"}, {"Regular", "100"}}},
    };
    for (const Case& c : cases) {
        TextRequest request{c.text, c.style, 48};
        EXPECT_EQ(text.Runs(request), c.runs) << c.text << " in " << c.style;
    }
}

TEST_F(Fallback, DigitsInJapaneseTextAreDrawnNotBoxed) {
    auto mixed = text.Render(TextRequest{"レベル 12", "CJK", 48});
    auto digits = text.Render(TextRequest{"12", "Regular", 48});
    ASSERT_TRUE(mixed && digits);
    // Left aligned, the digits are the last columns of the label, drawn as they are alone
    // (a missing-glyph box would give two hollow rectangles instead).
    const int w = digits->Width();
    auto tail = ColumnInk(*mixed, mixed->Width() - w, mixed->Width());
    auto drawn = ColumnInk(*digits, 0, w);
    int ink = 0;
    for (int v : drawn) ink += v;
    EXPECT_LT(Distance(tail, drawn), ink / 20);
    // Both scripts sit on one baseline in one line.
    EXPECT_LT(mixed->Height(), 2 * 48);
}

TEST_F(Fallback, MixedTextWrapsAndAlignsAsOneText) {
    TextRequest request{"コインを 100 枚 あつめよう 12345", "CJK", 40, 260};
    for (auto align : {engine::TextAlign::Left, engine::TextAlign::Right}) {
        request.align = align;
        auto img = text.Render(request);
        ASSERT_TRUE(img);
        EXPECT_LE(img->Width(), 260);
        auto bands = InkBands(*img);
        ASSERT_GE(bands.size(), 2u);
        // Every line starts (left) or ends (right) at the image's edge, and some line is
        // shorter than the widest, away from the other edge.
        int loose = 0;
        for (auto [minX, maxX] : bands) {
            bool left = align == engine::TextAlign::Left;
            EXPECT_LE(left ? minX : img->Width() - 1 - maxX, 8);
            loose += (left ? img->Width() - 1 - maxX : minX) > 20;
        }
        EXPECT_GT(loose, 0);
    }
}

TEST_F(Fallback, OutlinedMixedTextKeepsItsFillInside) {
    TextRequest request{"レベル 7", "CJK", 48};
    request.color = {255, 255, 255, 255};
    request.outlineWidth = 3;
    request.outlineColor = {0, 0, 0, 255};
    auto outlined = text.Render(request);
    request.outlineWidth = 0;
    auto plain = text.Render(request);
    ASSERT_TRUE(outlined && plain);
    EXPECT_EQ(outlined->Width(), plain->Width() + 6);
    EXPECT_EQ(outlined->Height(), plain->Height() + 6);
    int white = 0, black = 0;
    for (auto p : outlined->Pixels()) {
        if (p.a < 250) continue;
        white += p.r > 240;
        black += p.r < 15;
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(black, 100);
}
#endif
