#pragma once
// The strokes the validator draws on every level, in canvas pixels (y up): what a good player draws,
// and what a lazy or clever one might try instead.
#include <vector>

#include "levelc/Judge.h"
#include "levelc/ZoneGeometry.h"

namespace levelc {

struct NamedStroke {
    const char* name;        // in the level's line
    std::string description; // in failure messages
    bool shouldPass;         // good with three stars, or bad (no star at all)
    Stroke stroke;
    bool tried = true; // false: the level's shape makes the stroke fair (a straight piece drawn straight)
};

// Back and forth across the whole canvas, top to bottom.
Stroke Scribble();
// Through the hint dots in path order, moved by (dx, dy).
Stroke HintPath(const CompiledLevel& level, int dx = 0, int dy = 0);
// Samples every `spacing` pixels along the polyline, both ends kept: a finger moving that far a frame.
Stroke Resampled(const Stroke& polyline, double spacing);
// The hint path moved sideways, square to the path at every dot, by `distance` (left of the drawing
// direction when positive): the longest run of dots that do not land within `onPiece` of another
// stretch of the path.
Stroke Sideways(const Stroke& path, double distance, double onPiece);
// Rows `rowSpacing` apart, back and forth, joined at the ends: it covers the box.
Stroke Zigzag(const PixelBox& box, int rowSpacing);

// The shape a level's strokes are made for, on one of its masks.
struct StrokeShape {
    double zoneWidth = 0;     // the zones' typical width across the path, on this mask
    double goodZoneWidth = 0; // the same on the (normal) mask: how straight a path is, is judged by it
    PixelBox pieceBox;
};
StrokeShape MeasureStrokeShape(const CompiledLevel& level, const engine::Image& mask);

// The hint path forwards, backwards and at a fast finger's pace, which must earn three stars; then
// strokes that must each be bad: a scribble over the whole canvas, a straight line across the middle,
// the hint path moved off the piece, the chord from the first dot to the last, the polyline through
// every second dot, the hint path moved sideways just off its zones on either side, and a zigzag
// over the piece's box. The chord, the every-second-dot line and the zigzag are not tried on a
// piece whose path is itself nearly straight.
std::vector<NamedStroke> PlayerStrokes(const CompiledLevel& level, const StrokeShape& shape);

} // namespace levelc
