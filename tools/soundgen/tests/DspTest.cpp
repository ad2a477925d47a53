#include "soundgen/Dsp.h"

#include <gtest/gtest.h>

namespace soundgen {
namespace {

TEST(WrapTail, FoldsEverythingPastThePeriodOntoTheStart) {
    Mono signal{1, 2, 3, 4, 5, 6, 7};
    WrapTail(signal, 3);
    EXPECT_EQ(signal, (Mono{1 + 4 + 7, 2 + 5, 3 + 6}));
}

TEST(ProcessPeriodic, FilteredLoopContinuesAcrossItsSeam) {
    // A slow low-pass over a step has a long memory; run once it would start from rest.
    Mono loop(200, 0.0f);
    for (std::size_t i = 0; i < 100; ++i)
        loop[i] = 1.0f;
    Biquad filter = Biquad::LowPass(300.0, 0.7);
    const Mono out = ProcessPeriodic(loop, [&](float x) { return filter.Process(x); });
    // One more period from the filter's state reproduces the same samples.
    for (std::size_t i = 0; i < loop.size(); ++i)
        EXPECT_NEAR(filter.Process(loop[i]), out[i], 1e-5f) << i;
}

TEST(FadeEdges, EndsOnSilenceAndLeavesTheMiddle) {
    Mono signal(1000, 1.0f);
    FadeEdges(signal, 0.001, 0.002);
    EXPECT_EQ(signal.front(), 0.0f);
    EXPECT_EQ(signal.back(), 0.0f);
    EXPECT_EQ(signal[500], 1.0f);
    EXPECT_LT(signal[10], 1.0f);
    EXPECT_LT(signal[signal.size() - 10], 1.0f);
}

TEST(Rng, SameSeedSameStreamOtherSeedOtherStream) {
    const Mono a = Noise(64, 7), b = Noise(64, 7), c = Noise(64, 8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (float s : a) {
        EXPECT_GE(s, -1.0f);
        EXPECT_LT(s, 1.0f);
    }
}

} // namespace
} // namespace soundgen
