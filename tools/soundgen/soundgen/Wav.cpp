/*
 * Turns float audio into the bytes of a WAV file and puts them on disk. Encoding happens fully in
 * memory, header first and then the samples; the writer saves those bytes to a temporary file and
 * renames it over the target.
 */
#include "soundgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

namespace soundgen {
namespace {

// WAV is little-endian whatever the host is, so bytes are written one by one.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xff));
}

// The array type admits only four-character literals; their terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::int16_t ToPcm(float x) {
    // Scales by 32767 on both sides, so 1 and -1 map to 32767 and -32767. Clamping before the cast
    // keeps louder samples from wrapping round.
    const double scaled = std::round(static_cast<double>(x) * 32767.0);
    return static_cast<std::int16_t>(std::clamp(scaled, -32767.0, 32767.0));
}

} // namespace

std::vector<std::uint8_t> EncodeWav(const Audio& audio) {
    const auto channels = static_cast<std::uint16_t>(audio.channels);
    // Counts whole frames, so a leftover sample of an incomplete frame is not written.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(audio.Frames() * channels * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size omits its own tag and size field: 44 header bytes less 8.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1); // integer PCM
    PutU16(out, channels);
    PutU32(out, kSampleRate);
    // Bytes per second: 176400 for stereo.
    PutU32(out, kSampleRate * channels * 2);
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::size_t i = 0; i < audio.Frames() * channels; ++i)
        PutU16(out, static_cast<std::uint16_t>(ToPcm(audio.samples[i])));
    return out;
}

bool WriteWav(const std::filesystem::path& target, const Audio& audio, std::string* error) {
    const std::vector<std::uint8_t> bytes = EncodeWav(audio);
    // The temporary file sits beside the target, so the rename stays within one directory.
    std::filesystem::path temp = target;
    temp += ".tmp";
    {
        // The enclosing block closes the file before it is renamed.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            if (error) *error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        if (error) *error = "cannot rename " + temp.string() + ": " + ec.message();
        // Reuses ec, which is fine because the message has already been built.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace soundgen
