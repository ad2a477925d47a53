// The PNG reader against stb's, which read the game's files before it: every colour type,
// depth, interlacing, transparency and colour chunk decodes to the same RGBA pixels, every
// shipped picture alike, and a damaged file fails with a message instead of pixels.
#include <gtest/gtest.h>
#include <png.h>
#include <stb/stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "tests/engine/TempDir.h"

namespace {

using engine::Color32;
using engine::Image;
using Bytes = std::vector<uint8_t>;

// Chunks that describe colour: none may change a pixel, the masks' colours are codes.
struct ColourChunks {
    // Names the set in failure messages. The fields after it default to no chunk, so {"sRGB", 0,
    // false, true} asks for sRGB alone.
    const char* name;
    png_fixed_point gamma = 0; // gAMA, 100000 = 1.0
    bool chromaticities = false;
    bool srgb = false;
    bool iccProfile = false;
    bool significantBitsAndBackground = false;
};

// Describes one picture to write. The samples must number width * height * channels, and each must
// fit in the depth. The test tables fill the fields by position, so a new or moved field changes
// what their entries mean.
struct PngFixture {
    int colorType = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    int width = 1, height = 1;
    bool interlaced = false;
    std::vector<uint16_t> samples; // every channel of every pixel, the top row first
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS of a palette image
    std::optional<png_color_16> key;    // tRNS of a grey or RGB image: the clear colour
    ColourChunks chunks{"no colour chunks"};
};

// Samples stored per pixel. Generated and WritePng both count by it, so the two agree on the
// layout; a palette pixel is one index.
int Channels(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGBA: return 4;
    default: return 1; // grey, palette
    }
}

// A palette image has the colour bit set, so it counts as colour and gets an RGB profile.
bool IsGrey(int colorType) { return (colorType & PNG_COLOR_MASK_COLOR) == 0; }

// A profile libpng accepts as well formed: a header and no tags.
Bytes MinimalIccProfile(bool grey) {
    // An ICC header takes 128 bytes and the tag count 4 more. The count stays zero, so nothing
    // follows.
    Bytes p(132, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        // Profile numbers are big-endian: the highest byte goes first.
        for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    auto put4 = [&](size_t at, const char* tag) { std::memcpy(&p[at], tag, 4); };
    // The profile states its own length, which must match the size of the buffer above.
    put32(0, 132);
    put32(8, 0x02100000);
    put4(12, "mntr");
    // The colour space has to suit the image's colour type, or libpng refuses the profile and the
    // file ends up without its iCCP chunk.
    put4(16, grey ? "GRAY" : "RGB ");
    put4(20, "XYZ ");
    put4(36, "acsp");
    put32(68, 0x0000F6D6); // the D50 illuminant
    put32(72, 0x00010000);
    put32(76, 0x0000D32D);
    return p;
}

// What the writing steps need, as plain pointers: libpng leaves them by a long jump.
struct WriteParts {
    // All three are borrowed: the fixture belongs to WritePng's caller, the rows and the profile
    // are its locals, and they outlive the call.
    const PngFixture* fixture;
    png_bytepp rows;
    const Bytes* icc;
};

// libpng calls this many times for one file. The pointer it hands back is the vector given to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// The output goes to memory, so there is nothing to flush.
void FlushNothing(png_structp) {}
// Keeps libpng's warnings out of the test output. A chunk dropped with such a warning is caught by
// the FindChunk check in the format test.
void IgnoreWarning(png_structp, png_const_charp) {}

bool WriteSteps(png_structp png, png_infop info, const WriteParts& parts) {
    // An error inside libpng jumps back to this line, where setjmp then returns non-zero and the
    // function gives false. The jump runs no destructors, so keep the locals here plain values and
    // references; a vector would leak or worse.
    if (setjmp(png_jmpbuf(png))) return false;
    const PngFixture& s = *parts.fixture;
    png_set_IHDR(png, info, s.width, s.height, s.depth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    if (!s.paletteAlpha.empty())
        png_set_tRNS(png, info, s.paletteAlpha.data(), static_cast<int>(s.paletteAlpha.size()), nullptr);
    if (s.key) {
        // Grey and RGB images have one clear colour instead of a list of alphas, so the list is
        // null with a count of 0 and the colour goes in the last argument.
        png_color_16 key = *s.key;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    const ColourChunks& c = s.chunks;
    if (c.gamma) png_set_gAMA_fixed(png, info, c.gamma);
    // The white point, then red, green and blue, each as x and y times 100000: 31270 stands for
    // 0.3127.
    if (c.chromaticities) png_set_cHRM_fixed(png, info, 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000);
    if (c.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (c.iccProfile)
        png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE, parts.icc->data(),
                     static_cast<png_uint_32>(parts.icc->size()));
    if (c.significantBitsAndBackground) {
        // The significant bits must lie between 1 and the sample depth. Half of 16 gives 8, and
        // half of 1 would give 0, which the max lifts to 1. Palette entries are 8 bits deep
        // whatever the index depth, so 5 fits them all.
        const auto bits = static_cast<png_byte>(s.colorType == PNG_COLOR_TYPE_PALETTE ? 5 : std::max(1, s.depth / 2));
        png_color_8 sig{bits, bits, bits, bits, bits};
        png_set_sBIT(png, info, &sig);
        // All zero means black, or palette entry 0, which is valid at every depth. A reader that
        // blended clear pixels with the background would differ from the expected pixels.
        png_color_16 background{};
        png_set_bKGD(png, info, &background);
    }
    png_write_info(png, info);
    // png_write_image makes the interlace passes itself, so the rows are passed whole in both
    // cases.
    png_write_image(png, parts.rows);
    png_write_end(png, info);
    return true;
}

// Packs the samples into PNG rows (bits from the high end, 16-bit big-endian) and writes
// them with libpng's writer.
Bytes WritePng(const PngFixture& s) {
    const int channels = Channels(s.colorType);
    // Rounds up to whole bytes: 13 pixels of 1-bit grey are 13 bits, and (13 + 7) / 8 gives 2
    // bytes.
    const size_t rowBytes = (static_cast<size_t>(s.width) * channels * s.depth + 7) / 8;
    // The rows must start as zeros, because samples below 16 bits are merged into their bytes with
    // OR.
    std::vector<Bytes> packed(static_cast<size_t>(s.height), Bytes(rowBytes, 0));
    for (int y = 0; y < s.height; ++y)
        for (int i = 0; i < s.width * channels; ++i) {
            // at() throws if the fixture holds too few samples, instead of reading past the end.
            const uint16_t v = s.samples.at(static_cast<size_t>(y) * s.width * channels + i);
            Bytes& row = packed[static_cast<size_t>(y)];
            if (s.depth == 16) {
                row[2 * i] = static_cast<uint8_t>(v >> 8);
                row[2 * i + 1] = static_cast<uint8_t>(v);
            } else {
                const int bit = i * s.depth;
                // With 2-bit samples, number 0 shifts by 6 into the top bits and number 3, at bit
                // 6, shifts by 0 into the lowest. Depths 1, 2, 4 and 8 divide a byte evenly, so no
                // sample crosses into the next. A value too large for its depth would spill into
                // its neighbour.
                row[bit / 8] |= static_cast<uint8_t>(v << (8 - s.depth - bit % 8));
            }
        }
    // These pointers lead into packed, which must not be resized or moved until the write is done.
    std::vector<png_bytep> rows;
    for (Bytes& row : packed) rows.push_back(row.data());
    const Bytes icc = MinimalIccProfile(IsGrey(s.colorType));

    Bytes out;
    // The null error handler leaves libpng's own, which jumps to the setjmp in WriteSteps. No
    // libpng call that can fail this way should run outside that function.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, FlushNothing);
    const bool written = WriteSteps(png, info, {&s, rows.data(), &icc});
    // WriteSteps returns normally after success and failure alike, so the structs are freed in
    // both cases.
    png_destroy_write_struct(&png, &info);
    // A fatal ASSERT can't be used in a function that returns a value. After a failure the bytes
    // written so far are returned and the test goes on.
    EXPECT_TRUE(written);
    return out;
}

// The offset of the first chunk of this type (its length field), or npos.
size_t FindChunk(const Bytes& png, const char* type) {
    // The chunks start after the 8-byte signature. Each has 4 bytes of length, 4 of type, its data
    // and 4 of checksum, so the next one lies 12 bytes plus the data further on: IHDR at 8 with 13
    // data bytes puts the second chunk at 33. The loop condition keeps the length and type reads
    // inside the file.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
                                png[at + 3];
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
        at += 12 + static_cast<size_t>(length);
    }
    return std::string::npos;
}

// Expects an offset that FindChunk found; npos must be ruled out first.
size_t ChunkLength(const Bytes& png, size_t at) {
    return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
}

// Recomputes the checksum of the chunk at this offset after its data was changed.
void FixChunkCrc(Bytes& png, size_t at) {
    // The length comes from the chunk itself, so a changed length field must be in place before
    // this runs.
    const size_t length = ChunkLength(png, at);
    // The checksum covers the type and the data but not the length field, hence the start at 4 and
    // the 4 extra bytes.
    const uLong crc = crc32(0, &png[at + 4], static_cast<uInt>(length + 4));
    for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

// The chunk at this offset with new data and a right checksum.
void ReplaceChunkData(Bytes& png, size_t at, const Bytes& data) {
    // The order matters: the old length is needed for the erase, the new one is stored after the
    // insert, and the checksum comes last because it reads the new length. Chunks after this one
    // move if the size changes, so offsets found for them earlier no longer hold.
    const size_t length = ChunkLength(png, at);
    png.erase(png.begin() + static_cast<long>(at + 8), png.begin() + static_cast<long>(at + 8 + length));
    png.insert(png.begin() + static_cast<long>(at + 8), data.begin(), data.end());
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(data.size() >> (24 - 8 * i));
    FixChunkCrc(png, at);
}

Bytes Compress(const Bytes& raw) {
    // The size goes in as the room available and comes back as the bytes used. compressBound gives
    // enough room for the worst case, and the resize drops what is left over.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    out.resize(size);
    return out;
}

// Owns the pixels and frees them with stb's own function. The pointer is null when stb could not
// decode the picture, and the sizes mean nothing then.
struct StbPixels {
    int width = 0, height = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba{nullptr, stbi_image_free};
};

StbPixels DecodeWithStb(const Bytes& png) {
    StbPixels out;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds; channels receives the file's own count, which
    // the tests don't need.
    out.rgba.reset(stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &out.width, &out.height,
                                         &channels, 4));
    return out;
}

// The same by path, so that the shipped pictures go through both readers' own file loading.
StbPixels LoadWithStb(const std::string& path) {
    StbPixels out;
    int channels = 0;
    out.rgba.reset(stbi_load(path.c_str(), &out.width, &out.height, &channels, 4));
    return out;
}

// Equal sizes and every pixel equal, stb's rows top-down, ours bottom-up.
::testing::AssertionResult SamePixels(const StbPixels& stb, const std::optional<Image>& ours) {
    // A picture that neither reader decodes is a failure too, so two empty results can't pass as
    // equal.
    if (!stb.rgba) return ::testing::AssertionFailure() << "stb did not decode it";
    if (!ours) return ::testing::AssertionFailure() << "our reader did not decode it";
    // Equal sizes have to be settled first: the loop below takes its range from stb's picture and
    // uses it for both.
    if (ours->Width() != stb.width || ours->Height() != stb.height)
        return ::testing::AssertionFailure() << "size " << ours->Width() << "x" << ours->Height() << ", stb "
                                             << stb.width << "x" << stb.height;
    for (int y = 0; y < stb.height; ++y)
        for (int x = 0; x < stb.width; ++x) {
            const stbi_uc* p = stb.rgba.get() + (static_cast<size_t>(y) * stb.width + x) * 4;
            const Color32 want{p[0], p[1], p[2], p[3]};
            // Turns the row over: in a picture 11 high, stb's row 0 is our row 10.
            const Color32 got = ours->GetPixel(x, stb.height - 1 - y);
            if (got != want)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << " from the top): " << int(got.r) << "," << int(got.g) << ","
                       << int(got.b) << "," << int(got.a) << ", stb " << int(want.r) << "," << int(want.g) << ","
                       << int(want.b) << "," << int(want.a);
        }
    return ::testing::AssertionSuccess();
}

// Deterministic samples over the whole range of each channel; with a transparency key,
// every fourth pixel is the key and (16-bit) every seventh differs from it in the low
// byte alone, which must stay opaque.
PngFixture Generated(int colorType, int depth, bool transparency, bool interlaced, const ColourChunks& chunks, int w,
                  int h) {
    PngFixture s;
    s.colorType = colorType;
    s.depth = depth;
    s.width = w;
    s.height = h;
    s.interlaced = interlaced;
    s.chunks = chunks;
    // The seed depends on the format and size but not on transparency, interlacing or chunks.
    // Those variants start from the same samples, so a failure in one of them points at that
    // feature.
    uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(colorType * 131 + depth * 7 + w * 3 + h);
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a few steps, so the lowest 8 are dropped.
        return state >> 8;
    };
    const bool palette = colorType == PNG_COLOR_TYPE_PALETTE;
    const int paletteSize = depth == 8 ? 200 : 1 << depth; // an 8-bit palette not full
    // Palette indexes stay below the palette size; other samples take the full range, up to 65535
    // at 16 bits.
    const uint32_t range = palette ? static_cast<uint32_t>(paletteSize) : 1u << depth;
    const int channels = Channels(colorType);
    for (int i = 0; i < w * h * channels; ++i) s.samples.push_back(static_cast<uint16_t>(next() % range));
    if (palette) {
        // The calls inside the braces run from left to right by the language rules, so the colours
        // come out the same with every compiler.
        for (int i = 0; i < paletteSize; ++i)
            s.palette.push_back({static_cast<png_byte>(next()), static_cast<png_byte>(next()),
                                 static_cast<png_byte>(next())});
        // 200 entries get 101 alphas and 4 entries get 3. A 1-bit palette of 2 gets 2, which
        // covers it completely.
        if (transparency) // shorter than the palette: the entries past it are opaque
            for (int i = 0; i < paletteSize / 2 + 1; ++i) s.paletteAlpha.push_back(static_cast<uint8_t>(next()));
    } else if (transparency) {
        png_color_16 key{};
        // The first pixel is the key. The writer takes gray for a grey image and red, green and
        // blue for an RGB one, so both gray and red are set.
        key.gray = key.red = s.samples[0];
        // A grey picture of one pixel has a single sample, so the other two may be read only with
        // three channels.
        if (channels == 3) key.green = s.samples[1], key.blue = s.samples[2];
        s.key = key;
        // Starts at 4 because pixel 0 is already the key.
        for (int p = 4; p < w * h; p += 4)
            std::copy_n(s.samples.begin(), channels, s.samples.begin() + p * channels);
        if (depth == 16)
            for (int p = 7; p < w * h; p += 7) {
                std::copy_n(s.samples.begin(), channels, s.samples.begin() + p * channels);
                // Flipping the lowest bit of the first channel keeps its high byte, so a reader
                // that compared after cutting to 8 bits would clear the pixel. This loop runs
                // after the one above, so a pixel on both lists, such as 28, ends up opaque.
                s.samples[static_cast<size_t>(p) * channels] ^= 1;
            }
    }
    return s;
}

struct Format {
    int colorType;
    int depth;
};

TEST(PngDecode, EveryFormatDecodesAsStbDecodesIt) {
    // These are the pairs of colour type and depth that the PNG standard allows.
    const Format formats[] = {
        {PNG_COLOR_TYPE_GRAY, 1},    {PNG_COLOR_TYPE_GRAY, 2},       {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},    {PNG_COLOR_TYPE_GRAY, 16},      {PNG_COLOR_TYPE_PALETTE, 1},
        {PNG_COLOR_TYPE_PALETTE, 2}, {PNG_COLOR_TYPE_PALETTE, 4},    {PNG_COLOR_TYPE_PALETTE, 8},
        {PNG_COLOR_TYPE_RGB, 8},     {PNG_COLOR_TYPE_RGB, 16},       {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGBA, 8},   {PNG_COLOR_TYPE_RGBA, 16},
    };
    const ColourChunks chunkSets[] = {
        {"no colour chunks"},
        {"gAMA 1.0", 100000},
        {"gAMA 0.45 and cHRM", 45455, true},
        {"sRGB", 0, false, true},
        {"iCCP", 0, false, false, true},
        {"sBIT and bKGD", 0, false, false, false, true},
    };
    struct Size {
        int w, h;
    };
    // Odd sides leave the interlaced passes partly filled; the small ones leave some empty.
    const Size sizes[] = {{13, 11}, {1, 1}, {3, 2}, {64, 1}};
    // The 11 formats without alpha run with and without tRNS and the 4 with alpha run once, which
    // makes 26; times 2 for interlacing, 6 chunk sets and 4 sizes, that is 1248 pictures.
    for (const Format& f : formats)
        for (bool transparency : {false, true}) {
            if (transparency && (f.colorType & PNG_COLOR_MASK_ALPHA)) continue; // tRNS is not allowed there
            for (bool interlaced : {false, true})
                for (const ColourChunks& chunks : chunkSets)
                    for (const Size& size : sizes) {
                        const PngFixture fixture =
                            Generated(f.colorType, f.depth, transparency, interlaced, chunks, size.w, size.h);
                        const Bytes png = WritePng(fixture);
                        const std::string what = "colour type " + std::to_string(f.colorType) + ", " +
                                                 std::to_string(f.depth) + " bits" +
                                                 (transparency ? ", tRNS" : "") + (interlaced ? ", interlaced" : "") +
                                                 ", " + chunks.name + ", " + std::to_string(size.w) + "x" +
                                                 std::to_string(size.h);
                        // The writer drops a chunk it finds wrong: make sure each is there.
                        const std::pair<bool, const char*> wanted[] = {{transparency, "tRNS"},
                                                                       {chunks.gamma != 0, "gAMA"},
                                                                       {chunks.chromaticities, "cHRM"},
                                                                       {chunks.srgb, "sRGB"},
                                                                       {chunks.iccProfile, "iCCP"},
                                                                       {chunks.significantBitsAndBackground, "sBIT"},
                                                                       {chunks.significantBitsAndBackground, "bKGD"}};
                        for (const auto& [want, type] : wanted) {
                            // Without this check a dropped chunk would leave a plain picture that
                            // passes while testing nothing new. The ASSERT ends the whole test at
                            // the first one missing.
                            ASSERT_TRUE(!want || FindChunk(png, type) != std::string::npos) << what << ": no " << type;
                        }
                        std::string error;
                        // The message is streamed after the condition has been evaluated, so error
                        // already holds what this decode reported.
                        EXPECT_TRUE(SamePixels(DecodeWithStb(png), Image::DecodePng(png.data(), png.size(), &error)))
                            << what << " " << error;
                    }
        }
}

// The expansions spelled out, so that the table above cannot pass on a wrong reference.
TEST(PngDecode, SamplesExpandToEightBitRgbaWithoutColourConversion) {
    // Every fixture here is one row high, so the number of expected colours is also its width.
    struct Case {
        const char* what;
        PngFixture fixture;
        std::vector<Color32> expected; // the top row, left to right
    };
    png_color_16 rgbKey{};
    rgbKey.red = 0x1234, rgbKey.green = 0x5678, rgbKey.blue = 0x9ABC;
    png_color_16 greyKey{};
    greyKey.gray = 2;
    // Small depths spread over 0 to 255: a 2-bit sample is multiplied by 85, so 1 gives 0x55 and 2
    // gives 0xAA. In the 16-bit key case 0x1234 and 0x1235 both become 0x12, yet only the first
    // pixel is clear. The palette case has one alpha for two entries, so the second stays 255.
    const Case cases[] = {
        {"16-bit grey keeps the high byte", {PNG_COLOR_TYPE_GRAY, 16, 2, 1, false, {0x12AB, 0xFF00}},
         {{0x12, 0x12, 0x12, 255}, {0xFF, 0xFF, 0xFF, 255}}},
        {"2-bit grey scales to the full range", {PNG_COLOR_TYPE_GRAY, 2, 4, 1, false, {0, 1, 2, 3}},
         {{0, 0, 0, 255}, {0x55, 0x55, 0x55, 255}, {0xAA, 0xAA, 0xAA, 255}, {255, 255, 255, 255}}},
        {"a grey key clears its pixels only", {PNG_COLOR_TYPE_GRAY, 2, 2, 1, false, {2, 1}, {}, {}, greyKey},
         {{0xAA, 0xAA, 0xAA, 0}, {0x55, 0x55, 0x55, 255}}},
        {"palette alpha, opaque past its end",
         {PNG_COLOR_TYPE_PALETTE, 4, 2, 1, false, {0, 1}, {{10, 20, 30}, {40, 50, 60}}, {128}},
         {{10, 20, 30, 128}, {40, 50, 60, 255}}},
        {"a 16-bit key matches all 16 bits",
         {PNG_COLOR_TYPE_RGB, 16, 2, 1, false, {0x1234, 0x5678, 0x9ABC, 0x1235, 0x5678, 0x9ABC}, {}, {}, rgbKey},
         {{0x12, 0x56, 0x9A, 0}, {0x12, 0x56, 0x9A, 255}}},
        {"a linear gAMA changes no sample",
         {PNG_COLOR_TYPE_RGB, 8, 1, 1, false, {128, 64, 200}, {}, {}, std::nullopt, {"gAMA 1.0", 100000}},
         {{128, 64, 200, 255}}},
        {"grey and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 1, 1, false, {77, 33}}, {{77, 77, 77, 33}}},
    };
    for (const Case& c : cases) {
        const Bytes png = WritePng(c.fixture);
        std::string error;
        const auto img = Image::DecodePng(png.data(), png.size(), &error);
        ASSERT_TRUE(img) << c.what << ": " << error;
        // Must hold before the loop, which reads one pixel for each expected colour from both
        // pictures.
        ASSERT_EQ(img->Width(), static_cast<int>(c.expected.size())) << c.what;
        const StbPixels stb = DecodeWithStb(png);
        ASSERT_TRUE(stb.rgba) << c.what;
        for (size_t x = 0; x < c.expected.size(); ++x) {
            const Color32 want = c.expected[x];
            const Color32 got = img->GetPixel(static_cast<int>(x), img->Height() - 1);
            const stbi_uc* s = stb.rgba.get() + x * 4;
            EXPECT_EQ(got, want) << c.what << ", pixel " << x << ": " << int(got.r) << "," << int(got.g) << ","
                                 << int(got.b) << "," << int(got.a);
            // Checks stb against the written values as well, since the format test takes its
            // pixels as the truth.
            EXPECT_EQ((Color32{s[0], s[1], s[2], s[3]}), want) << c.what << ", stb's pixel " << x;
        }
    }
}

std::vector<std::filesystem::path> PngFilesUnder(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error code form doesn't throw: a missing folder gives an empty list, and an error on the
    // way ends the walk with the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".png") files.push_back(it->path());
    // The order in which a folder is listed is not defined; sorting keeps the failures in the same
    // order from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// The built levels' pictures, masks and pieces and the interface's images, read from
// their files.
TEST(PngDecode, EveryShippedImageDecodesAsStbDecodesIt) {
    const auto generated = PngFilesUnder(DRAWFIX_BINARY_DIR "/generated");
    // The built pictures must exist before this test runs. An empty list would make the loop below
    // pass without comparing them.
    ASSERT_FALSE(generated.empty()) << "no built images under " DRAWFIX_BINARY_DIR "/generated";
    auto files = PngFilesUnder(DRAWFIX_SOURCE_DIR "/assets");
    files.insert(files.end(), generated.begin(), generated.end());
    for (const auto& file : files) {
        std::string error;
        EXPECT_TRUE(SamePixels(LoadWithStb(file.string()), Image::LoadPng(file.string(), &error)))
            << file << " " << error;
    }
}

// Damaged or foreign files: no pixels, a message, no crash (the sanitizer build runs this too).
TEST(PngDecode, DamagedFilesFailWithAMessage) {
    PngFixture fixture = Generated(PNG_COLOR_TYPE_RGBA, 8, false, false, {"no colour chunks"}, 16, 16);
    const Bytes good = WritePng(fixture);
    // The undamaged file has to decode, so that the failures below come from the damage and not
    // from the fixture.
    ASSERT_TRUE(Image::DecodePng(good.data(), good.size()));
    // The raw rows take 16 * (1 + 64) = 1040 bytes, few enough for libpng to put them in a single
    // IDAT. The cases that replace the data rely on this, because they put a whole compressed
    // stream into that one chunk.
    const size_t header = FindChunk(good, "IHDR"), pixels = FindChunk(good, "IDAT");
    ASSERT_NE(pixels, std::string::npos);
    const size_t pixelBytes = ChunkLength(good, pixels);

    // The rows as the file holds them, each after its filter byte.
    auto rawRows = [&](int rows, uint8_t filter) {
        // Takes one byte per sample, which fits the 8-bit RGBA fixture. PNG defines the filters 0
        // to 4, so 9 is unknown, while 0 stores the row unchanged.
        Bytes raw;
        for (int y = 0; y < rows; ++y) {
            raw.push_back(filter);
            for (int i = 0; i < fixture.width * 4; ++i) raw.push_back(static_cast<uint8_t>(fixture.samples[y * fixture.width * 4 + i]));
        }
        return raw;
    };
    struct Case {
        const char* what;
        // Each case makes its own damaged copy when called, so good stays intact for the others.
        std::function<Bytes()> make;
    };
    // Cases that leave the checksum alone test the checksum itself; those that call FixChunkCrc or
    // ReplaceChunkData get past it to the fault behind. The offsets count from the length field:
    // data starts at 8, and the checksum follows it, after 13 bytes in IHDR. In the pixel data the
    // first two bytes are the zlib header, and the 0x07 after them sets the last-block bit and
    // both type bits, a type deflate reserves. The end chunk has no data, so cutting 12 bytes
    // removes it exactly.
    const Case cases[] = {
        {"empty", [] { return Bytes{}; }},
        {"text", [] { return Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}; }},
        {"another format's signature", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0}; }},
        {"the signature alone", [&] { return Bytes(good.begin(), good.begin() + 8); }},
        {"cut in the header", [&] { return Bytes(good.begin(), good.begin() + 20); }},
        {"cut in the pixels", [&] { return Bytes(good.begin(), good.begin() + static_cast<long>(pixels + 8 + pixelBytes / 2)); }},
        {"cut before the end chunk", [&] { return Bytes(good.begin(), good.end() - 12); }},
        {"header checksum wrong", [&] { Bytes b = good; b[header + 8 + 13] ^= 0x5A; return b; }},
        {"pixel data changed", [&] { Bytes b = good; b[pixels + 8 + pixelBytes / 2] ^= 0x5A; return b; }},
        {"pixel checksum wrong", [&] { Bytes b = good; b[pixels + 8 + pixelBytes] ^= 0x5A; return b; }},
        {"zlib header wrong", [&] { Bytes b = good; b[pixels + 8] ^= 0xFF; FixChunkCrc(b, pixels); return b; }},
        {"zlib block type reserved", [&] { Bytes b = good; b[pixels + 10] = 0x07; FixChunkCrc(b, pixels); return b; }},
        {"unknown row filter", [&] { Bytes b = good; ReplaceChunkData(b, pixels, Compress(rawRows(fixture.height, 9))); return b; }},
        {"too few rows", [&] { Bytes b = good; ReplaceChunkData(b, pixels, Compress(rawRows(fixture.height / 2, 0))); return b; }},
        {"zero width", [&] { Bytes b = good; std::fill_n(b.begin() + static_cast<long>(header + 8), 4, 0); FixChunkCrc(b, header); return b; }},
        {"header chunk renamed", [&] { Bytes b = good; b[header + 7] = 'X'; FixChunkCrc(b, header); return b; }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const Bytes png = c.make();
        std::string error;
        EXPECT_FALSE(Image::DecodePng(png.data(), png.size(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        const auto file = dir.Path() / "damaged.png";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before LoadPng opens it. Opening it again in the next case empties the file first.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                    static_cast<std::streamsize>(png.size()));
        // Without this the message left by DecodePng would satisfy the check on LoadPng.
        error.clear();
        EXPECT_FALSE(Image::LoadPng(file.string(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    // A file that doesn't exist must fail in the same way, with no picture and a message.
    EXPECT_FALSE(Image::LoadPng((dir.Path() / "missing.png").string(), &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
