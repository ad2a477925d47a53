#include <cmath>

#include <gtest/gtest.h>

#include "levelc/Crop.h"

namespace {

using engine::Color32;
using engine::Image;

struct CropCase {
    const char* name;
    int x0, y0, x1, y1; // the visible box, inclusive; x1 < 0 leaves the image clear
    int margin;
    int wantW, wantH;
};

class Crop : public testing::TestWithParam<CropCase> {};

// Every visible pixel of the whole image is drawn at the same place from the cut image
// and its pivot: whole (x, y) = cut (x, y) - pivot * cut size + whole size / 2.
TEST_P(Crop, KeepsEveryVisiblePixelWhereItWas) {
    const CropCase& c = GetParam();
    Image whole(64, 32);
    for (int y = c.y0; c.x1 >= 0 && y <= c.y1; ++y)
        for (int x = c.x0; x <= c.x1; ++x)
            whole.SetPixel(x, y, Color32{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
    const levelc::CroppedImage cut = levelc::CropToContent(whole, c.margin);
    EXPECT_EQ(cut.image.Width(), c.wantW);
    EXPECT_EQ(cut.image.Height(), c.wantH);
    const double ox = whole.Width() / 2.0 - cut.pivot.x * cut.image.Width();
    const double oy = whole.Height() / 2.0 - cut.pivot.y * cut.image.Height();
    EXPECT_NEAR(ox, std::round(ox), 1e-4);
    EXPECT_NEAR(oy, std::round(oy), 1e-4);
    for (int y = 0; y < cut.image.Height(); ++y)
        for (int x = 0; x < cut.image.Width(); ++x)
            ASSERT_EQ(cut.image.GetPixel(x, y), whole.GetPixel(x + static_cast<int>(std::round(ox)),
                                                               y + static_cast<int>(std::round(oy))))
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Cases, Crop,
                         testing::Values(CropCase{"Inside", 10, 5, 19, 9, 2, 14, 9},
                                         CropCase{"NoMargin", 10, 5, 19, 9, 0, 10, 5},
                                         CropCase{"MarginClampedAtTheEdges", 0, 0, 63, 3, 2, 64, 6},
                                         CropCase{"OnePixel", 40, 20, 40, 20, 1, 3, 3},
                                         CropCase{"NothingVisibleKeepsTheWhole", 0, 0, -1, -1, 2, 64, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
