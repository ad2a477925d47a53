#pragma once
// Small masks written as rows of letters, top row first: W white, R G B C M zones,
// K dead, X another colour, anything else (T) transparent. Pixel rows have y up.
#include <string>
#include <vector>

#include "engine/Image.h"

// width < 0: as wide as the first row; shorter rows end transparent.
inline engine::Image MaskFromRows(const std::vector<std::string>& rows, int width = -1) {
    const int h = static_cast<int>(rows.size());
    const int w = width >= 0 ? width : static_cast<int>(rows[0].size());
    engine::Image img(w, h);
    for (int row = 0; row < h; ++row) {
        const std::string& letters = rows[static_cast<size_t>(row)];
        for (int x = 0; x < w && x < static_cast<int>(letters.size()); ++x) {
            engine::Color32 c{};
            switch (letters[static_cast<size_t>(x)]) {
            case 'W': c = {255, 255, 255, 255}; break;
            case 'R': c = {255, 0, 0, 255}; break;
            case 'G': c = {0, 255, 0, 255}; break;
            case 'B': c = {0, 0, 255, 255}; break;
            case 'C': c = {0, 255, 255, 255}; break;
            case 'M': c = {255, 0, 255, 255}; break;
            case 'K': c = {0, 0, 0, 255}; break;
            case 'X': c = {128, 128, 128, 255}; break;
            default: c = {0, 0, 0, 0}; break;
            }
            img.SetPixel(x, h - 1 - row, c);
        }
    }
    return img;
}
