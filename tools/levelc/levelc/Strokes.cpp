#include "levelc/Strokes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace levelc {

namespace {

constexpr int kEdge = 8;          // strokes keep this far inside the canvas
constexpr int kScribbleRows = 32; // rows of the scribble are this far apart
constexpr int kShift = 64;        // enough to take a thin piece's path off it entirely
// A quick swipe: some 60 screen pixels a frame at 30 frames a second, about half that on the canvas.
constexpr double kFastSpacing = 32.0;

PixelPos Rounded(double x, double y) {
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

std::string Px(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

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

Stroke Resampled(const Stroke& polyline, double spacing) {
    if (polyline.size() < 2) return polyline;
    Stroke s{polyline.front()};
    double carried = 0; // length walked since the last sample
    for (size_t i = 1; i < polyline.size(); ++i) {
        PixelPos a = polyline[i - 1], b = polyline[i];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        double t = spacing - carried;
        for (; t <= len; t += spacing)
            s.push_back(Rounded(a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len));
        carried = len - (t - spacing);
    }
    if (!(s.back() == polyline.back())) s.push_back(polyline.back());
    return s;
}

Stroke Sideways(const Stroke& path, double distance, double onPiece) {
    // Where the moved line lands on another stretch of the path (a loop's other rail, a coil's next
    // turn) it is on the piece, no cheat: the stroke is the longest run of dots whose side is free.
    Stroke run, longest;
    for (size_t i = 0; i < path.size(); ++i) {
        PixelPos a = path[i == 0 ? 0 : i - 1], b = path[std::min(i + 1, path.size() - 1)];
        double tx = b.x - a.x, ty = b.y - a.y, len = std::hypot(tx, ty);
        if (len == 0) continue;
        PixelPos p = Rounded(path[i].x - ty / len * distance, path[i].y + tx / len * distance);
        bool onOther = false;
        for (size_t j = 0; j + 1 < path.size() && !onOther; ++j) {
            const auto gap = static_cast<long>(j) - static_cast<long>(i); // the segments next to dot i: -2..1
            if (gap < -2 || gap > 1) onOther = FarthestFrom({p}, {path[j], path[j + 1]}) < onPiece;
        }
        if (onOther)
            run.clear();
        else
            run.push_back(p);
        if (run.size() > longest.size()) longest = run;
    }
    return longest;
}

Stroke Zigzag(const PixelBox& box, int rowSpacing) {
    Stroke s;
    bool rightward = true;
    for (int y = box.y0;; y = std::min(y + rowSpacing, box.y1), rightward = !rightward) {
        s.push_back({rightward ? box.x0 : box.x1, y});
        s.push_back({rightward ? box.x1 : box.x0, y});
        if (y >= box.y1) break;
    }
    return s;
}

namespace {

double TypicalZoneWidth(const CompiledLevel& level, const engine::Image& mask) {
    auto edge = ZoneEdgeDistance(mask);
    double width = MedianWidth(ZoneWidths(edge, mask.Width(), level.hints));
    // A path whose every stretch runs beside another (a tight coil): the merged widths are all there is.
    return width > 0 ? width : MedianWidth(ZoneWidths(edge, mask.Width(), level.hints, false));
}

} // namespace

StrokeShape MeasureStrokeShape(const CompiledLevel& level, const engine::Image& mask) {
    StrokeShape shape;
    shape.zoneWidth = TypicalZoneWidth(level, mask);
    shape.goodZoneWidth = &mask == &level.mask ? shape.zoneWidth : TypicalZoneWidth(level, level.mask);
    shape.pieceBox = PieceBox(level.piece);
    return shape;
}

std::vector<NamedStroke> PlayerStrokes(const CompiledLevel& level, const StrokeShape& shape) {
    const int middle = kCanvasSize / 2;
    const Stroke path = HintPath(level);
    const double pen = level.settings.penWidth;
    const double halfZone = shape.zoneWidth / 2;

    Stroke back(path.rbegin(), path.rend());
    Stroke chord;
    if (!path.empty()) chord = {path.front(), path.back()};
    Stroke halves;
    for (size_t i = 0; i < path.size(); i += 2)
        halves.push_back(path[i]);
    if (!path.empty() && path.size() % 2 == 0) halves.push_back(path.back());
    // A piece whose path stays within half a zone of the chord may be drawn straight. Skipping every
    // second dot is only a cheat where the line then misses a skipped dot's zone by more than the pen:
    // nearer, it is the piece traced a little roughly.
    // Both by the mask's zones: a piece that may be drawn straight on the mask may be on the hard mask too.
    const double halfGoodZone = shape.goodZoneWidth / 2;
    const bool curved = FarthestFrom(level.hints, chord) > halfGoodZone;
    const bool bent = FarthestFrom(level.hints, halves) > halfGoodZone + pen;
    const double side = halfZone + pen;

    std::vector<NamedStroke> strokes = {
        {"path", "a line along the hint path", true, path},
        {"back", "the hint path drawn backwards", true, back},
        {"fast", "the hint path at a fast finger's pace (a sample every " + Px(kFastSpacing) + " px)", true,
         Resampled(path, kFastSpacing)},
        {"scribble", "a scribble over the whole canvas", false, Scribble()},
        {"middle", "a straight line across the middle", false, {{kEdge, middle}, {kCanvasSize - kEdge, middle}}},
        {"shifted", "the hint path shifted by (+64,+64)", false, HintPath(level, kShift, kShift)},
        {"chord", "the straight chord from the first dot to the last", false, chord, curved},
        {"halves", "the polyline through every second dot", false, halves, bent},
        {"left", "the hint path moved " + Px(side) + " px to its left (half a zone and the pen)", false,
         Sideways(path, side, halfZone)},
        {"right", "the hint path moved " + Px(side) + " px to its right (half a zone and the pen)", false,
         Sideways(path, -side, halfZone)},
    };
    for (NamedStroke& s : strokes)
        if (s.stroke.size() < 2) s.tried = false; // nothing left to draw
    if (!shape.pieceBox.Empty())
        strokes.push_back({"zigzag", "a zigzag filling the piece's bounding box", false,
                           Zigzag(shape.pieceBox, static_cast<int>(2 * pen) + 1), curved});
    return strokes;
}

} // namespace levelc
