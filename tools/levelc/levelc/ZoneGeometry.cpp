#include "levelc/ZoneGeometry.h"

#include <algorithm>
#include <cmath>

#include "levelc/DistanceField.h"
#include "levelc/MaskSnap.h"

namespace levelc {

namespace {

constexpr int kMiddleReach = 5;     // how far off the zone's middle line a dot may sit
constexpr double kMergeReach = 44; // zones of two stretches of the path this close may meet

bool IsZonePixel(engine::Color32 c) {
    MaskClass k = MaskClass::White;
    return ClassOf(c, &k) && IsZone(k);
}

double SegmentDistance(PixelPos p, PixelPos a, PixelPos b) {
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

} // namespace

std::vector<double> ZoneEdgeDistance(const engine::Image& mask) {
    // Seeded one pixel larger all round, so that the canvas edge counts as no zone.
    const int w = mask.Width(), h = mask.Height(), pw = w + 2, ph = h + 2;
    std::vector<bool> seed(static_cast<size_t>(pw) * ph, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            seed[static_cast<size_t>(y + 1) * pw + x + 1] = !IsZonePixel(mask.GetPixel(x, y));
    auto padded = SquaredDistanceToSeeds(seed, pw, ph);
    std::vector<double> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * w + x] = std::sqrt(padded[static_cast<size_t>(y + 1) * pw + x + 1]);
    return out;
}

std::vector<WidthSample> ZoneWidths(const std::vector<double>& edgeDistance, int size,
                                    const std::vector<PixelPos>& hints, bool skipMerged) {
    // Points along the path, each with the first segment it lies on.
    std::vector<std::pair<PixelPos, size_t>> points;
    for (size_t i = 0; i < hints.size(); ++i) {
        points.push_back({hints[i], i});
        if (i + 1 < hints.size())
            points.push_back({{(hints[i].x + hints[i + 1].x) / 2, (hints[i].y + hints[i + 1].y) / 2}, i});
    }
    // Where another stretch of the path runs close by (a coil's next turn, a loop's other rail), the
    // two zones merge into one wider than either: the width is not measured there.
    auto merged = [&](PixelPos p, size_t seg) {
        for (size_t j = 0; j + 1 < hints.size(); ++j)
            if ((j + 2 < seg || j > seg + 2) && SegmentDistance(p, hints[j], hints[j + 1]) < kMergeReach) return true;
        return false;
    };
    std::vector<WidthSample> samples;
    for (auto [p, seg] : points) {
        if (skipMerged && merged(p, seg)) continue;
        if (p.x < 0 || p.y < 0 || p.x >= size || p.y >= size) continue;
        if (edgeDistance[static_cast<size_t>(p.y) * size + p.x] == 0) continue;
        double best = 0;
        for (int dy = -kMiddleReach; dy <= kMiddleReach; ++dy)
            for (int dx = -kMiddleReach; dx <= kMiddleReach; ++dx) {
                int x = p.x + dx, y = p.y + dy;
                if (dx * dx + dy * dy > kMiddleReach * kMiddleReach || x < 0 || y < 0 || x >= size ||
                    y >= size)
                    continue;
                best = std::max(best, edgeDistance[static_cast<size_t>(y) * size + x]);
            }
        // A band n pixels wide puts its middle pixel (n + 1) / 2 from the first pixel past either side.
        samples.push_back({p, 2 * best - 1});
    }
    return samples;
}

double MedianWidth(const std::vector<WidthSample>& samples) {
    if (samples.empty()) return 0;
    std::vector<double> widths;
    for (const auto& s : samples)
        widths.push_back(s.width);
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    return widths[widths.size() / 2];
}

PixelBox PieceBox(const engine::Image& piece) {
    PixelBox box{kCanvasSize, kCanvasSize, -1, -1};
    const int scale = std::max(1, piece.Width() / kCanvasSize);
    for (int y = 0; y < piece.Height(); ++y)
        for (int x = 0; x < piece.Width(); ++x)
            if (piece.GetPixel(x, y).a >= 128) {
                box.x0 = std::min(box.x0, x / scale), box.x1 = std::max(box.x1, x / scale);
                box.y0 = std::min(box.y0, y / scale), box.y1 = std::max(box.y1, y / scale);
            }
    return box;
}

double FarthestFrom(const std::vector<PixelPos>& hints, const std::vector<PixelPos>& through) {
    double farthest = 0;
    for (PixelPos p : hints) {
        double nearest = through.empty() ? 0 : SegmentDistance(p, through[0], through[0]);
        for (size_t i = 1; i < through.size(); ++i)
            nearest = std::min(nearest, SegmentDistance(p, through[i - 1], through[i]));
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

} // namespace levelc
