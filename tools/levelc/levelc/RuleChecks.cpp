/*
 * Measures a compiled level against the rule constants and returns each breach as a problem tied
 * to the level's SVG or JSON file. One checker object does a single run: settings and dot spacing
 * first, then the same four pixel checks on the mask and, if there is one, the hard mask. The
 * mask's dead pixel count and the distances to the hint path are worked out once and shared by
 * both layers. Pixel indexes are row-major on a canvas kCanvasSize wide, so both masks must have
 * that size.
 */
#include "levelc/RuleChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "levelc/DistanceField.h"
#include "levelc/MaskSnap.h"
#include "levelc/ZoneGeometry.h"

namespace levelc {

namespace {

// Rounds to a whole pixel for messages only. The checks compare the unrounded value, so a width of
// 25.6 fails a limit of 26 and still prints as 26.
std::string Px(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

std::string Range(double lo, double hi) {
    return Px(lo) + "–" + Px(hi);
}

// The result of ClassOf is ignored: c starts as White, which counts neither as a zone nor as dead.
MaskClass ClassAt(const engine::Image& mask, size_t i) {
    MaskClass c = MaskClass::White;
    ClassOf(mask.Pixels()[i], &c);
    return c;
}

// Inverse of y * kCanvasSize + x, so it holds only for images exactly kCanvasSize wide.
PixelPos PosOf(size_t i) {
    return {static_cast<int>(i % kCanvasSize), static_cast<int>(i / kCanvasSize)};
}

// Squared distance of every pixel to the nearest pixel for which `is` holds.
template <typename Pred>
std::vector<double> DistanceTo(const engine::Image& mask, Pred is) {
    // Works on squared distances, so callers can compare them as they are and take a root only for
    // the value they report.
    std::vector<bool> seed(mask.Pixels().size());
    for (size_t i = 0; i < seed.size(); ++i)
        seed[i] = is(ClassAt(mask, i));
    return SquaredDistanceToSeeds(seed, mask.Width(), mask.Height());
}

// The hint polyline drawn one pixel wide.
std::vector<bool> PathPixels(const std::vector<PixelPos>& hints) {
    std::vector<bool> seed(static_cast<size_t>(kCanvasSize) * kCanvasSize, false);
    auto mark = [&](double x, double y) {
        int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
        // Dots may lie outside the canvas; the parts of the line out there are dropped instead of
        // writing past the array.
        if (px >= 0 && py >= 0 && px < kCanvasSize && py < kCanvasSize)
            seed[static_cast<size_t>(py) * kCanvasSize + px] = true;
    };
    for (size_t i = 0; i < hints.size(); ++i) {
        mark(hints[i].x, hints[i].y);
        if (i == 0) continue;
        double dx = hints[i].x - hints[i - 1].x, dy = hints[i].y - hints[i - 1].y;
        // Two steps per pixel of length, so rounding leaves no gap in the line: dots 24 px apart
        // give 48 steps of half a pixel. Two equal dots give one step, and the loop below then
        // adds nothing.
        int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) * 2)));
        for (int s = 1; s < steps; ++s)
            mark(hints[i - 1].x + dx * s / steps, hints[i - 1].y + dy * s / steps);
    }
    return seed;
}

// Collects problems in the order the checks run. It keeps a reference to the level, which must
// outlive it.
class RuleChecker {
public:
    explicit RuleChecker(const CompiledLevel& level) : m_level(level) {}

    std::vector<Problem> Run() {
        CheckSettings();
        CheckDotCountAndSpacing();
        // Stays empty for a level without hints, which CheckDeadZones takes as the sign to skip
        // the path rule.
        std::vector<double> pathDist;
        if (!m_level.hints.empty())
            pathDist = SquaredDistanceToSeeds(PathPixels(m_level.hints), kCanvasSize, kCanvasSize);
        // Counted on the normal mask even when the hard mask is being checked, because CheckWidths
        // compares the two counts.
        int maskDead = CountDead(m_level.mask);
        CheckLayer("mask", m_level.mask, false, maskDead, pathDist);
        if (m_level.hardMask) CheckLayer("hardmask", *m_level.hardMask, true, maskDead, pathDist);
        // Moves the list out, so Run is good for one call per checker.
        return std::move(m_problems);
    }

private:
    // Whatever is drawn is reported against the SVG, and settings against the JSON, so a message
    // points at the file to edit.
    void FailSvg(const std::string& message) { m_problems.push_back({m_level.source.Svg().string(), message}); }
    void FailJson(const std::string& message) {
        m_problems.push_back({m_level.source.Json().string(), message});
    }

    void CheckSettings() {
        const LevelSettings& s = m_level.settings;
        if (s.hintRadius < kHintRadiusMin || s.hintRadius > kHintRadiusMax)
            FailJson("hintRadius is " + Px(s.hintRadius) + "; the rule is " + Range(kHintRadiusMin, kHintRadiusMax));
        if (s.penWidth < kPenWidthMin || s.penWidth > kPenWidthMax)
            FailJson("penWidth is " + Px(s.penWidth) + "; the rule is " + Range(kPenWidthMin, kPenWidthMax));
        if (s.tutorial) {
            // The level number is the leading digits of the folder name, so a folder starting with
            // 04 gives 4, which is over the limit of 3. A bonus level has no such number and fails
            // whatever its folder is called.
            int number = m_level.source.bonus ? 0 : std::atoi(m_level.source.folder.c_str());
            if (m_level.source.bonus || number > kTutorialLevels)
                FailJson("tutorial is true on " +
                         (m_level.source.bonus ? std::string("a bonus level") : "level " + std::to_string(number)) +
                         "; only the first " + std::to_string(kTutorialLevels) + " levels are tutorials");
        }
        if (s.specialLogic && !IsKnownSpecialLogic(*s.specialLogic))
            FailJson("specialLogic \"" + *s.specialLogic +
                     "\" is not a logic the game knows (it would be ignored); use null");
    }

    void CheckDotCountAndSpacing() {
        const auto& h = m_level.hints;
        if (h.size() < kMinDots || h.size() > kMaxDots)
            FailSvg(std::string(h.size() < kMinDots ? "too few" : "too many") + " hint dots: " +
                    std::to_string(h.size()) + "; a level has " + std::to_string(kMinDots) + " to " +
                    std::to_string(kMaxDots));
        auto dist = [&](size_t a, size_t b) { return std::hypot(h[a].x - h[b].x, h[a].y - h[b].y); };
        // Each kind of bad spacing gives one message, with the first pair in full and the number
        // of others. With the tolerance, 18 to 32 px passes.
        int close = 0, far = 0;
        std::string firstClose, firstFar;
        for (size_t i = 1; i < h.size(); ++i) {
            double d = dist(i - 1, i);
            std::string pair = "hint dots " + std::to_string(i - 1) + " and " + std::to_string(i) + " (at " +
                               SvgAt(h[i - 1]) + ") are " + Px(d) + " px apart";
            // The count goes up only when the distance is too small, as && skips the increment
            // otherwise; the text is kept from the first such pair.
            if (d < kDotSpacingMin - kSpacingTolerance && close++ == 0) firstClose = pair;
            if (d <= kDotSpacingMax + kSpacingTolerance) continue;
            // A dot far from the one before it, while a later one is near: the dots are out of order.
            size_t nearest = i;
            for (size_t j = i + 1; j < h.size(); ++j)
                if (dist(i - 1, j) < dist(i - 1, nearest)) nearest = j;
            // Example: dot 3 is 70 px from dot 4 but 25 px from dot 6, so the order is blamed and
            // not the spacing. If no later dot is within 32 px, the pair is simply too far apart.
            if (nearest != i && dist(i - 1, nearest) <= kDotSpacingMax + kSpacingTolerance) {
                FailSvg("hint dots out of order: dot " + std::to_string(i - 1) + " at " + SvgAt(h[i - 1]) +
                        " is followed by dot " + std::to_string(i) + " " + Px(d) + " px away, but dot " +
                        std::to_string(nearest) + " is " + Px(dist(i - 1, nearest)) +
                        " px away; the dots go in drawing order");
                // Leaves without the close and far messages gathered so far: with the dots out of
                // order, distances between neighbours in the list say little about the drawn path.
                return;
            }
            if (far++ == 0) firstFar = pair;
        }
        auto more = [](int n) { return n > 1 ? " (and " + std::to_string(n - 1) + " more pairs)" : std::string(); };
        const std::string rule = "; dots are " + Range(kDotSpacingMin, kDotSpacingMax) + " px apart";
        if (close) FailSvg(firstClose + more(close) + rule);
        if (far) FailSvg(firstFar + more(far) + rule);
    }

    static int CountDead(const engine::Image& mask) {
        int n = 0;
        for (size_t i = 0; i < mask.Pixels().size(); ++i)
            n += ClassAt(mask, i) == MaskClass::Black;
        return n;
    }

    void CheckLayer(const std::string& name, const engine::Image& mask, bool hard, int maskDead,
                    const std::vector<double>& pathDist) {
        // Distance of each zone pixel to the edge of its zone, 0 off the zones. Computed once per
        // layer, as both the width and the clearance check read it.
        const std::vector<double> edge = ZoneEdgeDistance(mask);
        CheckWidths(name, mask, hard, maskDead, edge);
        CheckDotClearance(name, mask, edge);
        CheckDeadZones(name, mask, pathDist);
        CheckSpecks(name, mask);
    }

    void CheckWidths(const std::string& name, const engine::Image& mask, bool hard, int maskDead,
                     const std::vector<double>& edge) {
        // Without samples there is no width to judge, and the hard mask's dead zone comparison is
        // skipped as well.
        auto samples = ZoneWidths(edge, mask.Width(), m_level.hints);
        if (samples.empty()) return;
        double lo = kZoneWidthMin, hi = kZoneWidthMax;
        if (hard) {
            // A hard mask with the mask's widths is harder only through more dead zones.
            double median = MedianWidth(samples);
            // The split is at 28 - 2 = 26 px. A hard mask with a median of 27 is held to 28–40 and
            // must have more dead pixels than the mask; one with a median of 22 is held to 18–24
            // and needs no extra dead zone.
            if (median >= kZoneWidthMin - kWidthTolerance) {
                if (CountDead(mask) <= maskDead)
                    FailSvg("hardmask zones are " + Px(median) + " px wide, no narrower than the mask's, and it has "
                            "no more dead zone than the mask; a hard mask narrows its zones to " +
                            Range(kHardZoneWidthMin, kHardZoneWidthMax) + " px or adds dead zones");
            } else {
                lo = kHardZoneWidthMin, hi = kHardZoneWidthMax;
            }
        }
        // Per zone colour, the middle of its widths: where two turns of a coil touch, or at a sharp
        // bend, the zone looks wider for a sample or two, which is no fault of the level.
        const std::string rule = "; " + name + " zones are " + Range(lo, hi) + " px wide";
        // A sample belongs to the zone whose exact colour lies under it, which works only because
        // the mask has been snapped to the class colours.
        for (MaskClass z : kZoneClasses) {
            std::vector<WidthSample> own;
            for (const auto& sample : samples)
                if (mask.GetPixel(sample.at.x, sample.at.y) == kMaskColours[static_cast<int>(z)]) own.push_back(sample);
            if (own.size() < kMinWidthSamples) continue; // the end of a hook, a cap: too few to judge by
            double width = MedianWidth(own);
            const WidthSample& where = own[own.size() / 2];
            if (width < lo - kWidthTolerance || width > hi + kWidthTolerance)
                FailSvg(name + " " + ClassName(z) + " zone is " + Px(width) + " px wide (middle of " +
                        std::to_string(own.size()) + " samples along the path, one at " + SvgAt(where.at) + ")" + rule);
        }
    }

    void CheckDotClearance(const std::string& name, const engine::Image& mask, const std::vector<double>& edge) {
        // Where the zones are too narrow for the full clearance (a hard mask's), the dots keep near
        // their middle instead.
        double wanted = kDotFromEdge;
        // Compared by address: the normal mask must be passed in as the level's own member, since
        // a copy would be treated as a hard mask.
        if (&mask != &m_level.mask) {
            // Merged turns of a coil widen both masks' measures alike: narrower than the mask's means narrow.
            double hard = MedianWidth(ZoneWidths(edge, mask.Width(), m_level.hints, false));
            double normal = MedianWidth(ZoneWidths(ZoneEdgeDistance(m_level.mask), mask.Width(), m_level.hints, false));
            // Example: hard 20 and normal 34 differ by more than 4, so the clearance becomes (20 +
            // 1) / 2 - 4 = 6.5 px instead of 12. The cap at 24 keeps a width inflated by merged
            // turns from asking for more than 8.5 px.
            if (hard < normal - 2 * kWidthTolerance)
                wanted = std::min(kDotFromEdge, (std::min(hard, kHardZoneWidthMax) + 1) / 2 - kDotOffMiddle);
        }
        for (size_t i = 0; i < m_level.hints.size(); ++i) {
            PixelPos p = m_level.hints[i];
            // Must come before the lookup below, as such a dot has no pixel in the edge array.
            if (p.x < 0 || p.y < 0 || p.x >= kCanvasSize || p.y >= kCanvasSize) continue;
            double d = edge[static_cast<size_t>(p.y) * kCanvasSize + p.x];
            if (d == 0) continue; // not on a zone: reported as such
            if (d < wanted - 0.5)
                FailSvg("hint " + std::to_string(i) + " at " + SvgAt(p) + " is " + Px(d) + " px from the " + name +
                        " zone's edge; dots keep " + Px(wanted) + " px from it (" + Px(kDotFromEdge) +
                        ", or within " + Px(kDotOffMiddle) + " px of the middle of a narrower zone)");
        }
    }

    // Finds the one dead pixel nearest to a zone and the one nearest to the hint path, so each
    // rule gives at most one message per layer, naming its worst spot.
    void CheckDeadZones(const std::string& name, const engine::Image& mask, const std::vector<double>& pathDist) {
        auto zoneDist = DistanceTo(mask, [](MaskClass c) { return IsZone(c); });
        size_t nearZone = SIZE_MAX, nearPath = SIZE_MAX;
        for (size_t i = 0; i < zoneDist.size(); ++i) {
            if (ClassAt(mask, i) != MaskClass::Black) continue;
            if (nearZone == SIZE_MAX || zoneDist[i] < zoneDist[nearZone]) nearZone = i;
            if (!pathDist.empty() && (nearPath == SIZE_MAX || pathDist[i] < pathDist[nearPath])) nearPath = i;
        }
        // No dead pixel in this layer, so neither rule applies.
        if (nearZone == SIZE_MAX) return;
        double dz = std::sqrt(zoneDist[nearZone]);
        // Distances run between pixel centres: neighbours are 1 apart with a gap of 0, while one
        // white pixel between them makes 2, which passes.
        if (dz < kDeadFromZone)
            FailSvg("a dead zone of the " + name + " touches a zone at " + SvgAt(PosOf(nearZone)) +
                    " (gap " + Px(dz - 1) + " px); a line kept inside the zone would cross it");
        if (nearPath != SIZE_MAX) {
            double dp = std::sqrt(pathDist[nearPath]);
            if (dp < kDeadFromPath - 1) // the path's pixels and the dead zone's lie on the grid
                FailSvg("a dead zone of the " + name + " at " + SvgAt(PosOf(nearPath)) + " is " + Px(dp) +
                        " px from the hint path; dead zones keep " + Px(kDeadFromPath) + " px from it");
        }
    }

    // Islands of zone pixels too small to aim at. (Slivers of one colour at a seam between two zones
    // belong to a zone and do no harm.)
    void CheckSpecks(const std::string& name, const engine::Image& mask) {
        const int n = kCanvasSize;
        std::vector<bool> seen(mask.Pixels().size(), false);
        std::vector<size_t> stack;
        int specks = 0;
        std::string first;
        for (size_t i = 0; i < seen.size(); ++i) {
            // The colour of the island's first pixel in row order, used to name it. The fill
            // itself crosses from one zone colour to another, so touching zones count as one
            // island.
            MaskClass c = ClassAt(mask, i);
            if (seen[i] || !IsZone(c)) continue;
            size_t size = 0;
            seen[i] = true;
            // An explicit stack instead of recursion, whose depth would grow with the size of the
            // zone.
            stack.assign(1, i);
            while (!stack.empty()) {
                size_t j = stack.back();
                stack.pop_back();
                ++size;
                int x = static_cast<int>(j % n), y = static_cast<int>(j / n);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= n || ny >= n) continue;
                        size_t k = static_cast<size_t>(ny) * n + nx;
                        // Marked when pushed, not when popped; otherwise a pixel reached from
                        // several neighbours would be stacked and counted more than once.
                        if (!seen[k] && IsZone(ClassAt(mask, k))) seen[k] = true, stack.push_back(k);
                    }
            }
            // An 8 by 8 block has 64 pixels and passes; a 7 by 9 one has 63 and is a speck.
            if (size < kMinSpeckPixels && specks++ == 0)
                first = std::string(ClassName(c)) + " speck of " + std::to_string(size) + " px at " + SvgAt(PosOf(i));
        }
        if (specks)
            FailSvg(name + " has " + std::to_string(specks) + " stray speck" + (specks > 1 ? "s" : "") +
                    " of a zone colour, the first a " + first + "; a zone is " + std::to_string(kMinSpeckPixels) +
                    " px or more");
    }

    const CompiledLevel& m_level;
    std::vector<Problem> m_problems;
};

} // namespace

// While this answers false for every name, CheckSettings reports any specialLogic that is not
// null. A new logic has to be accepted here before a level can use it.
bool IsKnownSpecialLogic(const std::string&) {
    return false;
}

std::vector<Problem> CheckLevelRules(const CompiledLevel& level) {
    return RuleChecker(level).Run();
}

} // namespace levelc
