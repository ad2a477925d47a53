/*
 * Validates a compiled level and folds the outcome into a report that prints as one line.
 * ValidateLevel builds a Checker, whose constructor measures each mask once; Run then applies the
 * built-in checks, and the messages of the extra checks join the same problem list before it is
 * moved into the report. Problems are collected rather than thrown, so one run can name several,
 * in the order the checks ran. The mask is always layer 0 and the hard mask, if present, layer 1;
 * the report depends on that order.
 */
#include "levelc/Checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "levelc/DistanceField.h"
#include "levelc/MaskSnap.h"
#include "levelc/RuleChecks.h"

namespace levelc {

namespace {

// White is the starting value, so it stands if ClassOf stores nothing for a colour. Callers test
// that p is inside before asking.
MaskClass At(const engine::Image& mask, PixelPos p) {
    MaskClass c = MaskClass::White;
    ClassOf(mask.GetPixel(p.x, p.y), &c);
    return c;
}

// Rounds to whole percents, so a message can show the limit itself: a share of 0.796 fails a
// minimum of 0.8 and still prints "80%".
std::string Percent(double share) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", share * 100.0);
    return buf;
}

// Points into the level instead of copying its pixels, so the level must outlive the layer.
struct Layer {
    const char* name;
    const engine::Image* mask;
    MaskStats stats;
};

class Checker {
public:
    explicit Checker(const CompiledLevel& level) : m_level(level) {
        // ValidateLevel reads the layers back by index, so the mask has to be pushed first.
        m_layers.push_back({"mask", &level.mask, MeasureMask(level.mask)});
        if (level.hardMask) m_layers.push_back({"hardmask", &*level.hardMask, MeasureMask(*level.hardMask)});
    }

    void Run() {
        CheckPicture();
        for (const Layer& layer : m_layers)
            CheckZones(layer);
        // CheckHints must come before CheckHintPath: it clears m_hintsInside when a hint is off
        // the canvas, and the path is then not walked at all.
        CheckHints();
        CheckPieceOverlap();
        for (Problem& p : CheckLevelRules(m_level))
            m_problems.push_back(std::move(p));
        if (m_hintsInside)
            for (const Layer& layer : m_layers)
                CheckHintPath(layer);
    }

    void Fail(const std::string& message) { m_problems.push_back({m_level.source.Svg().string(), message}); }
    const std::vector<Layer>& Layers() const { return m_layers; }
    std::vector<Problem>& Problems() { return m_problems; }

private:
    void CheckPicture() {
        size_t clear = 0;
        // Anything short of full opacity counts, even alpha 254. With 1000 pixels, 10 such pixels
        // are still accepted and 11 are not.
        for (auto c : m_level.picture.Pixels())
            clear += c.a < 255;
        double share = static_cast<double>(clear) / static_cast<double>(m_level.picture.Pixels().size());
        if (share > kMaxPictureClear)
            Fail("picture is " + Percent(share) + " transparent; it needs a full-canvas background");
        bool any = false;
        for (auto c : m_level.piece.Pixels())
            any = any || c.a >= 128;
        if (!any) Fail("piece layer draws nothing");
    }

    // Red, green and blue must be present; another zone class may be absent. A class that does
    // occur needs at least 64 pixels, so 63 blue ones fail as stray while 64 pass.
    void CheckZones(const Layer& layer) {
        for (MaskClass z : kZoneClasses) {
            size_t n = layer.stats.counts[static_cast<int>(z)];
            bool required = z == MaskClass::Red || z == MaskClass::Green || z == MaskClass::Blue;
            if (n == 0 && required)
                Fail(std::string(layer.name) + " has no " + ClassName(z) + " zone");
            else if (n > 0 && n < kMinZonePixels)
                Fail(std::string(layer.name) + " " + ClassName(z) + " zone is only " + std::to_string(n) +
                     " px (stray pixels?)");
        }
    }

    void CheckHints() {
        const auto& hints = m_level.hints;
        for (size_t i = 0; i < hints.size(); ++i) {
            PixelPos p = hints[i];
            std::string name = "hint " + std::to_string(i) + " at " + SvgAt(p);
            if (p.x < 0 || p.y < 0 || p.x >= kCanvasSize || p.y >= kCanvasSize) {
                Fail(name + " is outside the canvas");
                m_hintsInside = false;
                // The masks must not be read at a position off the canvas, so the zone test is
                // skipped for this hint; the remaining hints are still checked.
                continue;
            }
            for (const Layer& layer : m_layers) {
                MaskClass c = At(*layer.mask, p);
                if (!IsZone(c))
                    Fail(name + " is on " + ClassName(c) + " in the " + layer.name + ", not on a zone");
            }
        }
    }

    // The zones must lie where the piece is drawn, or the player is asked to draw somewhere else.
    void CheckPieceOverlap() {
        // The piece may be drawn at a whole multiple of the canvas size. A canvas cell becomes a
        // seed as soon as one of its scale * scale piece pixels has alpha 128 or more. At scale 2,
        // k = 3 reads column 1, row 1 of the cell's block.
        const int n = kCanvasSize, scale = m_level.piece.Width() / kCanvasSize;
        std::vector<bool> seed(static_cast<size_t>(n) * n, false);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                for (int k = 0; k < scale * scale && !seed[static_cast<size_t>(y) * n + x]; ++k)
                    seed[static_cast<size_t>(y) * n + x] =
                        m_level.piece.GetPixel(x * scale + k % scale, y * scale + k / scale).a >= 128;
        // With no seed every distance is 1e12 or more, so the share is 0 and an empty piece fails
        // here too if the layer has zones.
        auto dist = SquaredDistanceToSeeds(seed, n, n);
        for (const Layer& layer : m_layers) {
            size_t zone = 0, near = 0;
            // One index serves both arrays, so the mask must have the canvas size and the same row
            // order as the distance field.
            for (size_t i = 0; i < dist.size(); ++i) {
                MaskClass c = MaskClass::White;
                ClassOf(layer.mask->Pixels()[i], &c);
                if (!IsZone(c)) continue;
                ++zone;
                // Both sides are squared, which avoids a root: a pixel exactly 24 cells away has
                // 576 and still counts as near.
                near += dist[i] <= kPieceReach * kPieceReach;
            }
            // A layer without zones counts as fully covered, which avoids dividing by zero;
            // CheckZones already reports the missing zones.
            double share = zone ? static_cast<double>(near) / static_cast<double>(zone) : 1.0;
            if (share < kMinZoneNearPiece)
                Fail(std::string("only ") + Percent(share) + " of the " + layer.name +
                     "'s zone pixels lie within " + std::to_string(static_cast<int>(kPieceReach)) +
                     " px of the piece");
        }
    }

    // A pen stroke through the hint dots in order is what a good player draws: it must reach every
    // zone and stay off the dead zones.
    void CheckHintPath(const Layer& layer) {
        const auto& hints = m_level.hints;
        if (hints.empty()) return;
        const double radius = m_level.settings.penWidth;
        // Rounded up so that the square scanned by stamp covers the whole disc. A penWidth of 2.5
        // gives r = 3: offset (2, 1) has 5 <= 6.25 and is kept, (3, 0) has 9 and is dropped.
        const int r = static_cast<int>(std::ceil(radius));
        // One bit per MaskClass value, set for each class the stroke covers; compared with the
        // layer's pixel counts at the end.
        unsigned touched = 0;
        // Limits the dead zone message to the first black pixel met in this layer, since
        // neighbouring discs would repeat it many times.
        bool deadReported = false;
        auto stamp = [&](double cx, double cy) {
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (dx * dx + dy * dy > radius * radius) continue;
                    PixelPos p{static_cast<int>(std::lround(cx)) + dx,
                               static_cast<int>(std::lround(cy)) + dy};
                    // A disc near the border may hang over the edge even though its hint is
                    // inside; those pixels are ignored.
                    if (!layer.mask->Contains(p.x, p.y)) continue;
                    MaskClass c = At(*layer.mask, p);
                    touched |= 1u << static_cast<int>(c);
                    if (c == MaskClass::Black && !deadReported) {
                        deadReported = true;
                        Fail(std::string("the hint path crosses a dead zone of the ") + layer.name + " at " +
                             SvgAt(p));
                    }
                }
        };
        // The segments below start at s = 1, so the first dot needs its own stamp; with a single
        // hint it is the whole path.
        stamp(hints[0].x, hints[0].y);
        for (size_t i = 1; i < hints.size(); ++i) {
            double dx = hints[i].x - hints[i - 1].x, dy = hints[i].y - hints[i - 1].y;
            // Discs are at most half a pixel apart, so the stroke has no gaps: a move of (3, 4) is
            // 5 long and takes 10 steps. Two equal hints still take one step.
            int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) * 2)));
            for (int s = 1; s <= steps; ++s)
                stamp(hints[i - 1].x + dx * s / steps, hints[i - 1].y + dy * s / steps);
        }
        // Only classes present in the layer are demanded, so an absent optional zone is no failure
        // here.
        for (MaskClass z : kZoneClasses)
            if (layer.stats.counts[static_cast<int>(z)] > 0 && !(touched >> static_cast<int>(z) & 1))
                Fail(std::string("the hint path never reaches the ") + ClassName(z) + " zone of the " +
                     layer.name);
    }

    const CompiledLevel& m_level;
    std::vector<Layer> m_layers;
    std::vector<Problem> m_problems;
    bool m_hintsInside = true;
};

} // namespace

// Letters follow the order of kZoneClasses, not that of the pixels, so masks with the same classes
// give the same string.
std::string MaskStats::Zones() const {
    std::string letters;
    for (MaskClass z : kZoneClasses)
        if (counts[static_cast<int>(z)] > 0) letters += ZoneLetter(z);
    return letters;
}

// Counts every pixel's class and, on meeting a black pixel not seen before, flood-fills its region
// so that it adds one dead zone. Neighbours are the four sides only: two black areas touching at a
// corner count as two.
MaskStats MeasureMask(const engine::Image& mask) {
    MaskStats stats;
    const int w = mask.Width(), h = mask.Height();
    std::vector<bool> seen(static_cast<size_t>(w) * h, false);
    std::vector<int> stack;
    for (int i = 0; i < w * h; ++i) {
        MaskClass c = MaskClass::White;
        ClassOf(mask.Pixels()[i], &c);
        ++stats.counts[static_cast<int>(c)];
        if (c != MaskClass::Black || seen[i]) continue;
        ++stats.deadZones;
        seen[i] = true;
        // An explicit stack instead of recursion, so a large region cannot exhaust the call stack.
        stack.assign(1, i);
        while (!stack.empty()) {
            int j = stack.back();
            stack.pop_back();
            int x = j % w, y = j / w;
            for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                // Without this test x = -1 would turn into the last pixel of the row above and
                // join unrelated regions.
                if (!mask.Contains(nx, ny)) continue;
                int k = ny * w + nx;
                if (!seen[k] && mask.Pixels()[k] == kMaskColours[static_cast<int>(MaskClass::Black)]) {
                    // Marked when pushed, not when popped, so a pixel enters the stack at most
                    // once.
                    seen[k] = true;
                    stack.push_back(k);
                }
            }
        }
    }
    return stats;
}

// An uncompiled level gets only its key and FAIL, as it has no measurements. With three problems
// the line ends in the first message and "(+2 more)".
std::string LevelReport::Line() const {
    // snprintf cuts the text off at this size, so an overlong key shortens the line instead of
    // overrunning the buffer.
    char buf[256];
    if (compiled)
        std::snprintf(buf, sizeof buf, "%-26s %-4s  zones=%-5s  dead=%-2d  hard=%-5s  hints=%-2zu",
                      key.c_str(), Ok() ? "ok" : "FAIL", zones.c_str(), deadZones, hard.c_str(), hints);
    else
        std::snprintf(buf, sizeof buf, "%-26s %-4s", key.c_str(), "FAIL");
    std::string line = buf;
    if (compiled && !checked.empty()) line += "  " + checked;
    if (!Ok()) {
        line += "  " + problems.front().message;
        if (problems.size() > 1) line += " (+" + std::to_string(problems.size() - 1) + " more)";
    }
    // The column padding can leave blanks at the end when nothing follows it.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// Leaves compiled false, which is what makes Line drop the zone and hint columns.
LevelReport CompileFailureReport(const LevelSource& source, std::vector<Problem> problems) {
    LevelReport report;
    report.key = source.key;
    report.problems = std::move(problems);
    return report;
}

LevelReport ValidateLevel(const CompiledLevel& level, const std::vector<ExtraCheck>& extra) {
    Checker checker(level);
    checker.Run();
    LevelReport report;
    for (const auto& check : extra) {
        CheckOutcome outcome = check(level);
        // Fail files the message under the level's SVG, like the built-in failures.
        for (const auto& message : outcome.problems)
            checker.Fail(message);
        // A check may stay silent on the line; its problems have been added by then.
        if (outcome.summary.empty()) continue;
        if (!report.checked.empty()) report.checked += "  ";
        report.checked += outcome.summary;
    }
    report.key = level.source.key;
    report.compiled = true;
    // Moving empties the checker's list, so this has to follow the last Fail.
    report.problems = std::move(checker.Problems());
    report.zones = checker.Layers()[0].stats.Zones();
    report.deadZones = checker.Layers()[0].stats.deadZones;
    // Layer 1 exists exactly when hardMask is set; otherwise the report keeps its default "no".
    if (level.hardMask) report.hard = checker.Layers()[1].stats.Zones();
    report.hints = level.hints.size();
    return report;
}

} // namespace levelc
