/*
 * Finds the bounding box of the visible pixels, widens and clamps it, copies it out and works out
 * the pivot that keeps the drawn position.
 */
#include "levelc/Crop.h"

#include <algorithm>

namespace levelc {

CroppedImage CropToContent(const engine::Image& image, int margin) {
    const int w = image.Width(), h = image.Height();
    // Starts as an inside-out box: the first visible pixel sets all four sides, and x1 stays -1 if
    // there is none.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image.GetPixel(x, y).a != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {image, {0.5f, 0.5f}};
    x0 = std::max(0, x0 - margin), y0 = std::max(0, y0 - margin);
    x1 = std::min(w - 1, x1 + margin), y1 = std::min(h - 1, y1 + margin);
    // Both corners are inclusive, hence the + 1: x0 = 19 and x1 = 40 give 22 columns.
    CroppedImage out{engine::Image(x1 - x0 + 1, y1 - y0 + 1), {}};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            out.image.SetPixel(x - x0, y - y0, image.GetPixel(x, y));
    // Rows are bottom-up, as the sprite's local y: the whole image's centre is (w/2, h/2).
    out.pivot = {static_cast<float>((w / 2.0 - x0) / out.image.Width()),
                 static_cast<float>((h / 2.0 - y0) / out.image.Height())};
    return out;
}

} // namespace levelc
