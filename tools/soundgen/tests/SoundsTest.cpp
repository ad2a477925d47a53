/*
 * Generates the full sound set once for the suite into a temporary directory, then judges the WAV
 * files on disk against a hand-written table of names, durations and loop flags. The suite setup
 * leaves the path, success flag and error text in shared statics, and every fixture test stops at
 * once if generation failed. Files are read back through the independent parser in WavReader.h,
 * never from the generator's memory. One test generates a second set next to the first to compare
 * the bytes.
 */
#include "soundgen/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <unistd.h>

#include "WavReader.h"

namespace soundgen {
namespace {

namespace fs = std::filesystem;

// Both bounds are inclusive. `loop` picks which edge test applies: silent ends for one-shots, a
// continuous seam for loops.
struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
    bool loop;
};

// What the game relies on, written down independently of the generator.
const Expected kExpected[] = {
    {"win", 0.8, 1.2, false},    {"fail", 0.3, 0.5, false},      {"click", 0.02, 0.06, false},
    {"hint", 0.15, 0.25, false}, {"nextlevel", 0.4, 0.6, false}, {"drawing", 0.8, 1.2, true},
    {"coin", 0.2, 0.3, false},   {"star", 0.15, 0.25, false},    {"music", 16.0, 32.0, true},
};

constexpr int kFullScale = 32767;

// The result is in sample units, not 0 to 1. `count` must be above zero and the range must lie
// inside `x`. Squares are summed as doubles because a long file would overflow an int.
double Rms(const std::vector<std::int16_t>& x, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(sum / count);
}

// RMS of the second difference: how sharply the signal normally bends from one sample to
// the next. A cut or a missing tail at a loop seam shows up as a bend far beyond it.
double RmsBend(const std::vector<std::int16_t>& x) {
    double sum = 0.0;
    // Both end samples lack a neighbour, so size - 2 bends are summed and at least three samples
    // are needed. The samples 0, 10, 0 give one bend of -20, hence 20. The loop seam is left out,
    // so a click there cannot raise its own limit.
    for (std::size_t i = 1; i + 1 < x.size(); ++i)
        sum += std::pow(double(x[i + 1]) - 2.0 * x[i] + x[i - 1], 2.0);
    return std::sqrt(sum / (x.size() - 2));
}

class GeneratedSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs going on at the same time out of each other's files.
        s_root = fs::temp_directory_path() / ("drawfix-soundgen-test-" + std::to_string(::getpid()));
        // Leftovers under a reused process id would otherwise show up as unexpected files.
        fs::remove_all(s_root);
        std::string error;
        s_generated = GenerateAll(s_root / "a", &error);
        s_error = error;
    }
    static void TearDownTestSuite() { fs::remove_all(s_root); }

    // A fatal failure here makes gtest skip the test body, so no test reads files from a failed
    // run.
    void SetUp() override { ASSERT_TRUE(s_generated) << s_error; }

    static test::ParsedWav Load(const std::string& name) {
        std::string problem;
        test::ParsedWav wav = test::ParseWav(test::ReadBytes(s_root / "a" / (name + ".wav")), problem);
        EXPECT_EQ(problem, "") << name;
        return wav;
    }

    // Static because gtest builds a new fixture object for each test, while the files are
    // generated only once.
    static inline fs::path s_root;
    static inline bool s_generated = false;
    static inline std::string s_error;
};

TEST_F(GeneratedSounds, WritesExactlyTheExpectedFiles) {
    std::set<std::string> written, wanted;
    for (const auto& entry : fs::directory_iterator(s_root / "a"))
        written.insert(entry.path().filename().string());
    for (const Expected& e : kExpected)
        wanted.insert(std::string(e.name) + ".wav");
    // Comparing whole sets catches a missing file as well as an extra one.
    EXPECT_EQ(written, wanted);
}

TEST_F(GeneratedSounds, HeadersDurationsAndLevels) {
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const test::ParsedWav wav = Load(e.name);
        EXPECT_EQ(wav.sampleRate, 44100u);
        EXPECT_TRUE(wav.channels == 1 || std::string(e.name) == "music") << "only the music may be stereo";
        EXPECT_GE(wav.Seconds(), e.minSeconds);
        EXPECT_LE(wav.Seconds(), e.maxSeconds);
        int peak = 0;
        for (std::int16_t s : wav.samples)
            peak = std::max(peak, std::abs(int(s)));
        // The peak must lie between 3277 and 31128 to pass both checks.
        EXPECT_LT(peak, kFullScale * 0.95) << "too close to clipping";
        EXPECT_GT(peak, kFullScale * 0.1) << "near silent";
    }
}

TEST_F(GeneratedSounds, OneShotsStartAndEndInSilence) {
    for (const Expected& e : kExpected) {
        if (e.loop) continue;
        const test::ParsedWav wav = Load(e.name);
        // A step of 8 is about -72 dB relative to full scale.
        EXPECT_LE(std::abs(wav.samples.front()), 8) << e.name;
        EXPECT_LE(std::abs(wav.samples.back()), 8) << e.name;
    }
}

TEST_F(GeneratedSounds, LoopsRunOnAcrossTheSeam) {
    for (const Expected& e : kExpected) {
        if (!e.loop) continue;
        const test::ParsedWav wav = Load(e.name);
        // Channels are split first, since neighbours in interleaved stereo belong to different
        // channels.
        for (int c = 0; c < wav.channels; ++c) {
            SCOPED_TRACE(std::string(e.name) + " channel " + std::to_string(c));
            const std::vector<std::int16_t> x = wav.Channel(c);
            const std::size_t n = x.size();
            const double bend = RmsBend(x);
            // Only two bends span the seam: one centred on the last sample, the next on the first.
            // An end of 100, 110 running into 120 bends by 0.
            EXPECT_LE(std::fabs(double(x[0]) - 2.0 * x[n - 1] + x[n - 2]), 3.0 * bend);
            EXPECT_LE(std::fabs(double(x[1]) - 2.0 * x[0] + x[n - 1]), 3.0 * bend);
            // No fade at either end: the 2 ms either side of the seam are alike, and not far
            // below the level of the whole file.
            const std::size_t edge = 88;
            const double head = Rms(x, 0, edge), tail = Rms(x, n - edge, edge), whole = Rms(x, 0, n);
            // 6 dB is about a factor of two and -24 dB about a sixteenth. A silent edge fails as
            // well, because the logarithm becomes infinite or NaN.
            EXPECT_LT(std::fabs(20.0 * std::log10(head / tail)), 6.0);
            EXPECT_GT(20.0 * std::log10(std::min(head, tail) / whole), -24.0);
        }
    }
}

TEST_F(GeneratedSounds, MusicSitsAtItsBackgroundLevel) {
    const test::ParsedWav wav = Load("music");
    // Stereo channels are pooled into one figure. -18 dB is an RMS of about 4125, and the
    // tolerance admits roughly 3677 to 4628.
    const double rmsDb = 20.0 * std::log10(Rms(wav.samples, 0, wav.samples.size()) / kFullScale);
    EXPECT_NEAR(rmsDb, -18.0, 1.0);
}

TEST_F(GeneratedSounds, TwoRunsAreByteIdentical) {
    std::string error;
    // Writing under the same root lets the suite teardown remove this set too, and keeps it out of
    // the directory listing of "a".
    ASSERT_TRUE(GenerateAll(s_root / "b", &error)) << error;
    for (const Expected& e : kExpected) {
        const std::string file = std::string(e.name) + ".wav";
        EXPECT_EQ(test::ReadBytes(s_root / "a" / file), test::ReadBytes(s_root / "b" / file)) << file;
    }
}

TEST(GenerateAll, FailsCleanlyWhenTheOutputIsAFile) {
    const fs::path file = fs::temp_directory_path() / ("drawfix-soundgen-file-" + std::to_string(::getpid()));
    // The temporary stream is destroyed at the end of this statement, so the file is closed before
    // the generator meets it.
    std::ofstream(file) << "x";
    std::string error;
    EXPECT_FALSE(GenerateAll(file, &error));
    EXPECT_NE(error, "");
    fs::remove(file);
}

} // namespace
} // namespace soundgen
