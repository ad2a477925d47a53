#include "levelc/Strokes.h"

namespace levelc {

namespace {

constexpr int kEdge = 8;          // strokes keep this far inside the canvas
constexpr int kScribbleRows = 32; // rows of the scribble are this far apart
constexpr int kShift = 64;        // enough to take a thin piece's path off it entirely

} // namespace

Stroke Scribble() {
    Stroke s;
    bool rightward = true;
    for (int y = kCanvasSize - kEdge; y >= kEdge; y -= kScribbleRows, rightward = !rightward) {
        s.push_back({rightward ? kEdge : kCanvasSize - kEdge, y});
        s.push_back({rightward ? kCanvasSize - kEdge : kEdge, y});
    }
    return s;
}

Stroke HintPath(const CompiledLevel& level, int dx, int dy) {
    Stroke s;
    for (PixelPos p : level.hints)
        s.push_back({p.x + dx, p.y + dy});
    return s;
}

std::vector<NamedStroke> PlayerStrokes(const CompiledLevel& level) {
    const int middle = kCanvasSize / 2;
    return {{"path", "a line along the hint path", true, HintPath(level)},
            {"scribble", "a scribble over the whole canvas", false, Scribble()},
            {"middle",
             "a straight line across the middle",
             false,
             {{kEdge, middle}, {kCanvasSize - kEdge, middle}}},
            {"shifted", "the hint path shifted by (+64,+64)", false, HintPath(level, kShift, kShift)}};
}

} // namespace levelc
