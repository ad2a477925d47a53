#include "engine/Image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stb/stb_image_write.h>
#ifdef DRAWFIX_NO_LIBPNG
#include <stb/stb_image.h>
#else
#include <png.h>
#endif

namespace engine {

Image::Image(int width, int height, Color32 fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill) {}

void Image::Fill(Color32 c) { std::fill(m_pixels.begin(), m_pixels.end(), c); }

Image Image::Halved() const {
    Image out((m_width + 1) / 2, (m_height + 1) / 2);
    for (int y = 0; y < out.m_height; ++y)
        for (int x = 0; x < out.m_width; ++x) {
            uint32_t r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = 2 * x + dx, sy = 2 * y + dy;
                    if (sx >= m_width || sy >= m_height) continue;
                    const Color32 p = GetPixel(sx, sy);
                    r += uint32_t(p.r) * p.a, g += uint32_t(p.g) * p.a, b += uint32_t(p.b) * p.a, a += p.a, ++n;
                }
            auto channel = [a](uint32_t sum) { return static_cast<uint8_t>(a ? (sum + a / 2) / a : 0); };
            out.SetPixel(x, y, {channel(r), channel(g), channel(b), static_cast<uint8_t>((a + n / 2) / n)});
        }
    return out;
}

constexpr int kMaxSide = 8192;

// Checked on the header before decoding: a small file can claim a size whose pixels
// would take gigabytes.
static bool SizeInRange(bool known, int w, int h, std::string* error) {
    if (!known || (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide)) return true;
    if (error) *error = "image size out of range";
    return false;
}

#ifdef DRAWFIX_NO_LIBPNG

static std::optional<Image> FromStb(unsigned char* data, int w, int h, std::string* error) {
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return std::nullopt;
    }
    if (!SizeInRange(true, w, h, error)) {
        stbi_image_free(data);
        return std::nullopt;
    }
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&img.Pixels()[static_cast<size_t>(h - 1 - y) * w], data + static_cast<size_t>(y) * w * 4,
                    static_cast<size_t>(w) * 4);
    stbi_image_free(data);
    return img;
}

std::optional<Image> Image::LoadPng(const std::string& path, std::string* error) {
    int w = 0, h = 0, n = 0;
    const bool known = stbi_info(path.c_str(), &w, &h, &n) != 0;
    if (!SizeInRange(known, w, h, error)) return std::nullopt;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    return FromStb(data, w, h, error);
}

std::optional<Image> Image::DecodePng(const uint8_t* bytes, size_t size, std::string* error) {
    int w = 0, h = 0, n = 0;
    const int length = static_cast<int>(size);
    const bool known = stbi_info_from_memory(bytes, length, &w, &h, &n) != 0;
    if (!SizeInRange(known, w, h, error)) return std::nullopt;
    unsigned char* data = stbi_load_from_memory(bytes, length, &w, &h, &n, 4);
    return FromStb(data, w, h, error);
}

#else

namespace {

// The encoded bytes, from a file or from memory, and the first error met reading them.
struct PngSource {
    std::FILE* file = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    char error[160] = {};

    size_t Read(uint8_t* out, size_t n) {
        if (file) return std::fread(out, 1, n, file);
        const size_t got = std::min(n, size - offset);
        if (got == 0) return 0; // empty input may come with no pointer at all
        std::memcpy(out, data + offset, got);
        offset += got;
        return got;
    }
    bool Rewind() {
        offset = 0;
        return !file || std::fseek(file, 0, SEEK_SET) == 0;
    }
};

void ReadPngBytes(png_structp png, png_bytep out, size_t n) {
    if (static_cast<PngSource*>(png_get_io_ptr(png))->Read(out, n) != n) png_error(png, "truncated file");
}

// libpng's errors end in a jump back to the setjmp of the step that met them (below):
// the message is kept, nothing goes to stderr.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->error, sizeof source->error, "%s", message);
    png_longjmp(png, 1);
}

// A damaged ancillary chunk is only skipped: the pixels are still right.
void OnPngWarning(png_structp, png_const_charp) {}

// The steps that call into libpng hold nothing with a destructor, so a long jump out of
// libpng skips no C++ clean-up.
bool ReadPngHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    // Every colour type and depth to 8-bit RGBA: palette, grey and tRNS expanded, 16-bit
    // samples cut to their high byte, a missing alpha opaque. No gamma or colour-space
    // conversion: the masks' colours are codes.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool ReadPngPixels(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info); // through IEND: a file cut after its pixels is still cut short
    return true;
}

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Rows go straight from libpng into the image's own rows, bottom-up: the image is the only
// buffer of its size.
std::optional<Image> DecodePngFrom(PngSource& source, std::string* error) {
    auto fail = [&](const char* message) -> std::optional<Image> {
        if (error) *error = message;
        return std::nullopt;
    };
    // The signature and the header's size, read before libpng sees the file.
    uint8_t head[24];
    const size_t got = source.Read(head, sizeof head);
    if (got < 8 || png_sig_cmp(head, 0, 8) != 0) return fail("not a PNG file");
    if (got == sizeof head && std::memcmp(head + 12, "IHDR", 4) == 0) {
        const uint32_t w = BigEndian32(head + 16), h = BigEndian32(head + 20);
        if (!SizeInRange(true, static_cast<int>(std::min<uint32_t>(w, kMaxSide + 1)),
                         static_cast<int>(std::min<uint32_t>(h, kMaxSide + 1)), error))
            return std::nullopt;
    }
    if (!source.Rewind()) return fail("unreadable file");

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    struct Release {
        png_structp& png;
        png_infop& info;
        ~Release() { png_destroy_read_struct(&png, &info, nullptr); }
    } release{png, info};
    if (!info) return fail("out of memory");
    png_set_read_fn(png, &source, ReadPngBytes);
    if (!ReadPngHeader(png, info)) return fail(source.error);
    const int w = static_cast<int>(png_get_image_width(png, info));
    const int h = static_cast<int>(png_get_image_height(png, info));
    if (!SizeInRange(true, w, h, error)) return std::nullopt;
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) return fail("unsupported pixel format");

    Image img(w, h);
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(&img.Pixels()[static_cast<size_t>(h - 1 - y) * w]);
    if (!ReadPngPixels(png, info, rows.data())) return fail(source.error);
    return img;
}

} // namespace

std::optional<Image> Image::LoadPng(const std::string& path, std::string* error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        if (error) *error = "cannot open the file";
        return std::nullopt;
    }
    PngSource source;
    source.file = file.get();
    return DecodePngFrom(source, error);
}

std::optional<Image> Image::DecodePng(const uint8_t* bytes, size_t size, std::string* error) {
    PngSource source;
    source.data = bytes;
    source.size = bytes ? size : 0;
    return DecodePngFrom(source, error);
}

#endif

bool Image::SavePng(const std::string& path) const {
    std::vector<Color32> flipped(m_pixels.size());
    for (int y = 0; y < m_height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(m_height - 1 - y) * m_width],
                    &m_pixels[static_cast<size_t>(y) * m_width], static_cast<size_t>(m_width) * 4);
    return stbi_write_png(path.c_str(), m_width, m_height, 4, flipped.data(), m_width * 4) != 0;
}

} // namespace engine
