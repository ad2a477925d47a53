/*
 * Checks the squared distance field against a direct search over every seed on random grids of
 * three shapes, then checks what a grid without seeds yields. Grids are row-major, so (x, y) sits
 * at y * w + x.
 */
#include <random>

#include <gtest/gtest.h>

#include "levelc/DistanceField.h"

namespace levelc {
namespace {

TEST(DistanceField, MatchesBruteForce) {
    std::mt19937 rng(7);
    for (auto [w, h, density] :
         {std::tuple{37, 23, 0.02}, std::tuple{16, 40, 0.2}, std::tuple{50, 50, 0.001}}) {
        std::vector<bool> seed(static_cast<size_t>(w) * h);
        std::bernoulli_distribution pick(density);
        for (size_t i = 0; i < seed.size(); ++i)
            seed[i] = pick(rng);
        // At density 0.001 the 50 x 50 grid expects just 2.5 random seeds and could get none,
        // leaving best at 1e18; this planted seed guarantees a real distance to compare.
        seed[static_cast<size_t>(h / 2) * w + w / 3] = true;
        auto got = SquaredDistanceToSeeds(seed, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double best = 1e18;
                for (int sy = 0; sy < h; ++sy)
                    for (int sx = 0; sx < w; ++sx)
                        if (seed[static_cast<size_t>(sy) * w + sx])
                            best = std::min(best, double((sx - x) * (sx - x) + (sy - y) * (sy - y)));
                ASSERT_EQ(got[static_cast<size_t>(y) * w + x], best)
                    << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(DistanceField, NoSeedsMeansFar) {
    auto got = SquaredDistanceToSeeds(std::vector<bool>(12, false), 4, 3);
    for (double d : got)
        EXPECT_GE(d, 1e12);
}

} // namespace
} // namespace levelc
