#include "engine/Image.h"

#include <cstring>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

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

bool Image::SavePng(const std::string& path) const {
    std::vector<Color32> flipped(m_pixels.size());
    for (int y = 0; y < m_height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(m_height - 1 - y) * m_width],
                    &m_pixels[static_cast<size_t>(y) * m_width], static_cast<size_t>(m_width) * 4);
    return stbi_write_png(path.c_str(), m_width, m_height, 4, flipped.data(), m_width * 4) != 0;
}

} // namespace engine
