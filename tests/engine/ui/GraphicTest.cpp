#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Texture.h"
#include "engine/ui/Graphic.h"

// The corner is built with only its rim sampled: every pixel must still be what 4 x 4
// samples of the distance from the nearest corner centre give, clear and whole ones too.
TEST(RoundedCorner, EveryPixelIsTheSupersampledCoverage) {
    constexpr int r = engine::kRoundedCornerRadius, side = 2 * r + 2;
    const engine::Image& img = engine::RoundedCornerTexture()->GetImage();
    ASSERT_EQ(img.Width(), side);
    ASSERT_EQ(img.Height(), side);
    int whole = 0, clear = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int covered = 0;
            for (int s = 0; s < 16; ++s) {
                float px = x + (s % 4 + 0.5f) / 4, py = y + (s / 4 + 0.5f) / 4;
                float dx = px - std::clamp(px, float(r), float(side - r));
                float dy = py - std::clamp(py, float(r), float(side - r));
                covered += dx * dx + dy * dy <= float(r * r);
            }
            const auto alpha = img.GetPixel(x, y).a;
            ASSERT_EQ(alpha, covered * 255 / 16) << x << ", " << y;
            whole += alpha == 255, clear += alpha == 0;
        }
    EXPECT_GT(whole, 0);
    EXPECT_GT(clear, 0);
}
