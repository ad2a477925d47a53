#include <cmath>

#include <gtest/gtest.h>

#include "levelc/Strokes.h"

namespace levelc {
namespace {

TEST(Strokes, AFastFingerSamplesTheLineSparselyEndsIncluded) {
    Stroke fast = Resampled({{0, 0}, {100, 0}, {100, 50}}, 32);
    EXPECT_EQ(fast, (Stroke{{0, 0}, {32, 0}, {64, 0}, {96, 0}, {100, 28}, {100, 50}}));
    EXPECT_EQ(Resampled({{5, 5}}, 32), (Stroke{{5, 5}}));
}

TEST(Strokes, SidewaysKeepsTheLongestStretchWhoseSideIsFree) {
    // Up, across and back down, 40 px apart: moved 30 px to the inside, the line lands on the
    // other leg, so only the outside of a stretch is a line beside the piece.
    Stroke path = {{0, 0}, {0, 25}, {0, 50}, {0, 75}, {20, 90}, {40, 75}, {40, 50}, {40, 25}, {40, 0}};
    Stroke outside = Sideways(path, 30, 15);
    ASSERT_EQ(outside.size(), path.size());
    EXPECT_EQ(outside.front(), (PixelPos{-30, 0}));
    EXPECT_EQ(outside.back(), (PixelPos{70, 0}));
    Stroke inside = Sideways(path, -30, 15);
    EXPECT_LT(inside.size(), 4u);
}

TEST(Strokes, TheZigzagCoversItsBox) {
    PixelBox box{10, 20, 60, 50};
    Stroke z = Zigzag(box, 17);
    ASSERT_GE(z.size(), 4u);
    EXPECT_EQ(z.front(), (PixelPos{10, 20}));
    for (size_t i = 1; i < z.size(); ++i) EXPECT_LE(std::abs(z[i].y - z[i - 1].y), 17);
    EXPECT_EQ(z.back().y, 50);
}

} // namespace
} // namespace levelc
