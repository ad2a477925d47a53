#pragma once
// Measures of a mask's zones along the hint path, shared by the rule checks and the player's strokes.
#include <vector>

#include "engine/Image.h"
#include "levelc/Level.h"

namespace levelc {

// For every mask pixel, the distance in pixels to the nearest pixel that is no zone (white, black or
// off the canvas); 0 outside the zones. The seams between two zone colours are not edges.
std::vector<double> ZoneEdgeDistance(const engine::Image& mask);

struct WidthSample {
    PixelPos at;      // where along the path
    double width = 0; // the zone's width across the path there, in pixels
};

// The zone's width at every hint dot and halfway between two dots: twice the largest edge distance
// within a few pixels (the zone's middle line, where the dot sits off it), less the centre pixel.
// Points off every zone give no sample, nor (with skipMerged) points where another stretch of the
// path runs so close that the two zones may merge.
std::vector<WidthSample> ZoneWidths(const std::vector<double>& edgeDistance, int size,
                                    const std::vector<PixelPos>& hints, bool skipMerged = true);

// The middle one of the sampled widths, or 0 without samples.
double MedianWidth(const std::vector<WidthSample>& samples);

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // inclusive, canvas pixels
    bool Empty() const { return x1 < x0 || y1 < y0; }
};

// The canvas pixels the drawn piece covers (alpha of half or more in the display-size image).
PixelBox PieceBox(const engine::Image& piece);

// The farthest any hint dot lies from the polyline through `through`, in pixels.
double FarthestFrom(const std::vector<PixelPos>& hints, const std::vector<PixelPos>& through);

} // namespace levelc
