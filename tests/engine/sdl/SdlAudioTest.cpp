#if DRAWFIX_HAVE_SDL
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/Assets.h"
#include "engine/sdl/SdlAudio.h"

namespace {

std::shared_ptr<const engine::AudioClip> Tone(double seconds, int rate) {
    const int kRate = rate;
    int n = static_cast<int>(seconds * kRate);
    std::vector<uint8_t> pcm(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        auto v = static_cast<int16_t>(std::lround(12000 * std::sin(2 * 3.14159265 * 440 * i / kRate)));
        pcm[2 * i] = static_cast<uint8_t>(v & 0xff);
        pcm[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
    }
    return engine::AudioClip::FromPcm("tone", std::move(pcm), kRate, 1);
}

// A mono ramp 1, 2, 3 ... n, easy to follow through the mixer.
engine::sdl::VoiceMixer::Samples Ramp(int n, int16_t step = 1) {
    auto s = std::make_shared<std::vector<int16_t>>();
    for (int i = 1; i <= n; ++i) s->push_back(static_cast<int16_t>(i * step));
    return s;
}

std::vector<int16_t> MixFrames(engine::sdl::VoiceMixer& mixer, size_t frames, size_t channels = 1) {
    std::vector<int16_t> out(frames * channels, -1);
    mixer.Mix(out.data(), frames);
    return out;
}

} // namespace

// Where a voice starts, how it ends or wraps, and how voices add up.
TEST(SdlAudio, VoiceMixerPlaysFromTheStartFrameAndEndsOrLoops) {
    engine::sdl::VoiceMixer mixer(1);
    mixer.Start(1, Ramp(4), 1.f, false, 2); // part-way in: 3, 4, then silence
    EXPECT_EQ(MixFrames(mixer, 4), (std::vector<int16_t>{3, 4, 0, 0}));
    EXPECT_FALSE(mixer.Playing(1)); // a finished one-shot is gone

    mixer.Start(2, Ramp(3), 1.f, true, 7); // a loop wraps its start (7 % 3 = 1) and goes on seamlessly
    EXPECT_EQ(MixFrames(mixer, 7), (std::vector<int16_t>{2, 3, 1, 2, 3, 1, 2}));
    EXPECT_TRUE(mixer.Playing(2));
    mixer.Stop(2);

    mixer.Start(3, Ramp(3), 1.f, false, 3); // a one-shot started at its end plays nothing
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(SdlAudio, VoiceMixerScalesEachVoiceAndClipsTheSum) {
    engine::sdl::VoiceMixer mixer(2);
    auto loud = std::make_shared<std::vector<int16_t>>(std::vector<int16_t>{30000, -30000, 1000, -1000});
    mixer.Start(1, loud, 1.f, true, 0);
    mixer.Start(2, loud, 0.5f, true, 0);
    // 30000 + 15000 clips at the 16-bit limits; 1000 + 500 adds as it is.
    EXPECT_EQ(MixFrames(mixer, 2, 2), (std::vector<int16_t>{32767, -32768, 1500, -1500}));
    mixer.SetVolume(1, 0.f);
    EXPECT_EQ(MixFrames(mixer, 2, 2), (std::vector<int16_t>{15000, -15000, 500, -500}));
}

// A mono clip is played from its own samples, each heard on both channels.
TEST(SdlAudio, VoiceMixerPlaysAMonoVoiceOnEveryChannel) {
    engine::sdl::VoiceMixer mixer(2);
    mixer.Start(1, Ramp(3, 100), 1.f, false, 1, true);
    EXPECT_EQ(MixFrames(mixer, 3, 2), (std::vector<int16_t>{200, 200, 300, 300, 0, 0}));
    EXPECT_FALSE(mixer.Playing(1));
    mixer.Start(2, Ramp(2, 100), 0.5f, true, 0, true);
    mixer.Start(3, std::make_shared<std::vector<int16_t>>(std::vector<int16_t>{1, -1, 2, -2}), 1.f, true, 0);
    EXPECT_EQ(MixFrames(mixer, 3, 2), (std::vector<int16_t>{51, 49, 102, 98, 51, 49}));
}

// The mixer path end to end: SDL's disk driver writes what the device plays to a file;
// how many of its samples are loud.
static int LoudSamplesPlayed(int rate) {
    auto file = std::filesystem::temp_directory_path() / ("drawfix-audio-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    {
        engine::sdl::SdlAudioDevice device;
        EXPECT_TRUE(device.Ok());
        auto clip = Tone(0.3, rate);
        int voice = device.Play(*clip, 1.f, false, 0.1); // part-way in: a copy from 0.1 s
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        device.Stop(voice);
    }
    unsetenv("SDL_AUDIODRIVER");
    auto data = engine::ReadFile(file.string());
    std::filesystem::remove(file);
    int loud = 0;
    for (size_t i = 0; data && i + 1 < data->size(); i += 2) {
        auto v = static_cast<int16_t>(static_cast<uint8_t>((*data)[i]) | static_cast<uint8_t>((*data)[i + 1]) << 8);
        loud += std::abs(v) > 4000;
    }
    return loud;
}

// At the device's own rate (played from the clip's own samples) and at another (converted).
TEST(SdlAudio, PlayedSamplesReachTheDevice) {
    for (int rate : {44100, 22050}) {
        SCOPED_TRACE(rate);
        EXPECT_GT(LoudSamplesPlayed(rate), 1000);
    }
}
#endif
