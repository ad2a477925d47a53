#pragma once
// 16-bit PCM WAV encoding of float audio in [-1, 1].
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 44100;

// Interleaved samples; Frames() is the length in sample frames.
struct Audio {
    int channels = 1;
    std::vector<float> samples;

    std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Bytes of a complete RIFF/WAVE file. Samples are rounded and clamped to int16.
std::vector<std::uint8_t> EncodeWav(const Audio& audio);

// Writes under a temporary name and renames, so a build never leaves half a file behind.
bool WriteWav(const std::filesystem::path& target, const Audio& audio, std::string* error);

} // namespace soundgen
