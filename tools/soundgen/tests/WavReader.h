/*
 * Turns WAV bytes, read from disk or taken straight from an encoder, into interleaved samples plus
 * their format. ParseWav checks the header fields in order and stops at the first mismatch, naming
 * it in `problem`. Samples are filled in only after every check has passed, so a rejected file has
 * zero frames and zero seconds.
 */
#pragma once
// A strict reader of the files the generator writes, so the tests check the bytes
// rather than trusting the writer.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace soundgen::test {

struct ParsedWav {
    int channels = 0;
    std::uint32_t sampleRate = 0;
    std::vector<std::int16_t> samples; // interleaved

    std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double Seconds() const { return sampleRate > 0 ? double(Frames()) / sampleRate : 0.0; }
    // Starts at sample `c` and steps by the channel count, so channel 1 of a stereo file takes
    // samples 1, 3, 5. `c` must be from 0 to channels - 1.
    std::vector<std::int16_t> Channel(int c) const {
        std::vector<std::int16_t> out;
        for (std::size_t i = c; i < samples.size(); i += channels)
            out.push_back(samples[i]);
        return out;
    }
};

// A file that cannot be opened yields an empty vector, which ParseWav rejects as too short.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Empty `problem` means the file is a canonical 44-byte-header 16-bit PCM WAV.
inline ParsedWav ParseWav(const std::vector<std::uint8_t>& b, std::string& problem) {
    ParsedWav wav;
    // WAV fields are little-endian: bytes 0x44 0xAC read as 0xAC44, or 44100. These helpers do not
    // check bounds, so the size test must run before any of them is called.
    auto u16 = [&](std::size_t at) { return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    auto tag = [&](std::size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); };
    // The comma expression sets `problem` and returns `wav`. Success never clears `problem`, so
    // callers pass in an empty string.
    if (b.size() < 44) return problem = "shorter than a header", wav;
    if (tag(0) != "RIFF" || tag(8) != "WAVE") return problem = "not RIFF/WAVE", wav;
    // The RIFF size leaves out its own first 8 bytes. Six mono samples make a 56-byte file with 48
    // here and 12 in the data chunk.
    if (u32(4) != b.size() - 8) return problem = "RIFF size does not match the file", wav;
    if (tag(12) != "fmt " || u32(16) != 16) return problem = "no 16-byte fmt chunk", wav;
    if (u16(20) != 1) return problem = "not integer PCM", wav;
    wav.channels = int(u16(22));
    wav.sampleRate = u32(24);
    const std::uint32_t bits = u16(34), blockAlign = u16(32);
    if (bits != 16) return problem = "not 16-bit", wav;
    // Together with the next check this fixes blockAlign at 2 or 4, so the later modulo cannot
    // divide by zero.
    if (wav.channels < 1 || wav.channels > 2) return problem = "unexpected channel count", wav;
    if (blockAlign != 2u * wav.channels || u32(28) != wav.sampleRate * blockAlign)
        return problem = "block align or byte rate inconsistent", wav;
    if (tag(36) != "data" || u32(40) != b.size() - 44) return problem = "data chunk size does not match", wav;
    if (u32(40) % blockAlign != 0) return problem = "data is not whole frames", wav;
    for (std::size_t at = 44; at < b.size(); at += 2)
        wav.samples.push_back(static_cast<std::int16_t>(u16(at)));
    return wav;
}

} // namespace soundgen::test
