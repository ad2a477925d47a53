/*
 * Encodes small buffers in memory and reads the bytes back with ParseWav, covering the header
 * fields and the conversion from float to 16-bit. A last test checks that writing to an impossible
 * path returns false with an error text.
 */
#include "soundgen/Wav.h"

#include <gtest/gtest.h>

#include "WavReader.h"

namespace soundgen {
namespace {

TEST(WavEncode, HeaderDescribesTheSamples) {
    for (int channels : {1, 2}) {
        // The vector holds 6 samples per channel, so both layouts must report 6 frames.
        Audio audio{channels, std::vector<float>(6 * channels, 0.25f)};
        std::string problem;
        const test::ParsedWav wav = test::ParseWav(EncodeWav(audio), problem);
        ASSERT_EQ(problem, "") << channels << " channel(s)";
        EXPECT_EQ(wav.channels, channels);
        EXPECT_EQ(wav.sampleRate, 44100u);
        EXPECT_EQ(wav.Frames(), 6u);
    }
}

TEST(WavEncode, SamplesAreRoundedAndClampedSymmetrically) {
    struct Case {
        float in;
        std::int16_t out;
    };
    // 0.5 * 32767 is 16383.5, and halves round away from zero to 16384. Negative input stops at
    // -32767, so -32768 is never expected.
    const Case cases[] = {{0.0f, 0},       {0.5f, 16384}, {-0.5f, -16384}, {1.0f, 32767},
                          {-1.0f, -32767}, {1.7f, 32767}, {-3.0f, -32767}, {1.0f / 32767, 1}};
    Audio audio;
    for (const Case& c : cases)
        audio.samples.push_back(c.in);
    std::string problem;
    const test::ParsedWav wav = test::ParseWav(EncodeWav(audio), problem);
    ASSERT_EQ(problem, "");
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(wav.samples[i], cases[i].out) << cases[i].in;
}

TEST(WavWrite, ReportsAnUnwritableTarget) {
    std::string error;
    EXPECT_FALSE(WriteWav("/nonexistent-dir/x.wav", Audio{1, {0.0f}}, &error));
    EXPECT_NE(error, "");
}

} // namespace
} // namespace soundgen
