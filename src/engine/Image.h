#pragma once
// RGBA8 images. Pixels are addressed row by row from the bottom-left corner.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Image {
public:
    Image() = default;
    Image(int width, int height, Color32 fill = {0, 0, 0, 0});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }

    Color32 GetPixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    void SetPixel(int x, int y, Color32 c) { m_pixels[static_cast<size_t>(y) * m_width + x] = c; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    void Fill(Color32 c);
    // Half the size (odd sides rounded up): each pixel the mean of the up to 2 x 2 it
    // covers, colours weighted by their alpha so that clear pixels add no dark fringe.
    Image Halved() const;
    const std::vector<Color32>& Pixels() const { return m_pixels; }
    std::vector<Color32>& Pixels() { return m_pixels; }

    // PNG files store the top row first; these flip to and from our bottom-up order.
    static std::optional<Image> LoadPng(const std::string& path, std::string* error = nullptr);
    static std::optional<Image> DecodePng(const uint8_t* data, size_t size, std::string* error = nullptr);
    bool SavePng(const std::string& path) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Color32> m_pixels;
};

} // namespace engine
