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

std::shared_ptr<const engine::AudioClip> Tone(double seconds) {
    constexpr int kRate = 22050;
    int n = static_cast<int>(seconds * kRate);
    std::vector<uint8_t> pcm(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        auto v = static_cast<int16_t>(std::lround(12000 * std::sin(2 * 3.14159265 * 440 * i / kRate)));
        pcm[2 * i] = static_cast<uint8_t>(v & 0xff);
        pcm[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
    }
    return engine::AudioClip::FromPcm("tone", std::move(pcm), kRate, 1);
}

} // namespace

// The mixer path end to end: SDL's disk driver writes what the device plays to a file.
TEST(SdlAudio, PlayedSamplesReachTheDevice) {
    auto file = std::filesystem::temp_directory_path() / ("drawfix-audio-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    {
        engine::sdl::SdlAudioDevice device;
        ASSERT_TRUE(device.Ok());
        auto clip = Tone(0.3);
        int voice = device.Play(*clip, 1.f, false, 0.1); // part-way in: a copy from 0.1 s
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        device.Stop(voice);
    }
    unsetenv("SDL_AUDIODRIVER");
    auto data = engine::ReadFile(file.string());
    std::filesystem::remove(file);
    ASSERT_TRUE(data);
    int loud = 0;
    for (size_t i = 0; i + 1 < data->size(); i += 2) {
        auto v = static_cast<int16_t>(static_cast<uint8_t>((*data)[i]) | static_cast<uint8_t>((*data)[i + 1]) << 8);
        loud += std::abs(v) > 4000;
    }
    EXPECT_GT(loud, 1000);
}
#endif
