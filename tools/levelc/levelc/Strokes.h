#pragma once
// The strokes the validator draws on every level, in canvas pixels (y up).
#include <vector>

#include "levelc/Judge.h"

namespace levelc {

struct NamedStroke {
    const char* name;        // in the level's line
    const char* description; // in failure messages
    bool shouldPass;         // good with three stars, or bad
    Stroke stroke;
};

// Back and forth across the whole canvas, top to bottom.
Stroke Scribble();
// Through the hint dots in path order, moved by (dx, dy).
Stroke HintPath(const CompiledLevel& level, int dx = 0, int dy = 0);

// The hint path, which must earn three stars; then a scribble over the whole canvas, a straight line
// across the middle and the hint path moved off the piece, which must each be bad.
std::vector<NamedStroke> PlayerStrokes(const CompiledLevel& level);

} // namespace levelc
