#pragma once
// Cutting a shown image down to what it shows.
#include "engine/Image.h"
#include "engine/Math.h"

namespace levelc {

struct CroppedImage {
    engine::Image image;
    // Where the uncut image's centre lies in the cut one, as fractions of its size: the
    // sprite's pivot that draws the cut image exactly where the whole one was drawn.
    engine::Vec2 pivot{0.5f, 0.5f};
};

// The smallest box holding every pixel that is not fully transparent, widened by `margin`
// clear pixels (texture filtering reads one pixel past an edge) inside the image. An image
// with nothing visible is kept whole.
CroppedImage CropToContent(const engine::Image& image, int margin);

} // namespace levelc
