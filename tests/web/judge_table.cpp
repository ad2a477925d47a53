// judge_table --levels DIR --judge PREFAB: the judge's verdicts for a fixed set of strokes on
// every compiled level (its mask and its hard mask), and for small made-up masks, one line per
// case. The desktop build and the browser build run the same program over the same files; their
// tables must be equal to the byte. Strokes are made with + - * / and square roots only, which
// every IEEE platform computes alike, so a difference is the judge's own.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Image.h"
#include "game/judge/Brush.h"
#include "game/judge/LineJudge.h"
#include "tests/game/drawing/MaskRows.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

// The canvas as the judge's template makes it: 512 pixels over 10 world units, at the level's origin.
constexpr int kCanvas = 512;
constexpr float kPixelsPerUnit = 51.2f;
constexpr float kCanvasUnits = kCanvas / kPixelsPerUnit;
constexpr int kCanvasPen = 8;

std::optional<nlohmann::json> ReadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

const nlohmann::json* ComponentOf(const nlohmann::json& object, const char* type) {
    if (auto it = object.find("components"); it != object.end() && it->is_array())
        for (const auto& c : *it)
            if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

const nlohmann::json* ChildOf(const nlohmann::json& object, const char* name) {
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (const auto& c : *it)
            if (c.is_object() && c.value("name", "") == name) return &c;
    return nullptr;
}

struct Thresholds {
    float colorPixelsCoef = 0.1f, whitePixelsCoef = 0.1f, hintsTouchedCoef = 1.0f;
    int outsideHintsMax = 10;
    void Apply(LineJudge& line) const {
        line.colorPixelsCoef = colorPixelsCoef;
        line.whitePixelsCoef = whitePixelsCoef;
        line.hintsTouchedCoef = hintsTouchedCoef;
        line.outsideHintsMax = outsideHintsMax;
    }
};

std::optional<Thresholds> ReadThresholds(const fs::path& prefab) {
    auto j = ReadJson(prefab);
    const nlohmann::json* c = j ? ComponentOf(*j, "GameManager") : nullptr;
    if (!c) return std::nullopt;
    Thresholds t;
    t.colorPixelsCoef = c->value("colorPixelsCoef", t.colorPixelsCoef);
    t.whitePixelsCoef = c->value("whitePixelsCoef", t.whitePixelsCoef);
    t.hintsTouchedCoef = c->value("hintsTouchedCoef", t.hintsTouchedCoef);
    t.outsideHintsMax = c->value("outsideHintsMax", t.outsideHintsMax);
    return t;
}

// What a level hands the judge: its brush, its hint dots (world units) and their radius, its masks.
struct Level {
    std::string key;
    int pen = kCanvasPen;
    float hintRadius = 0; // world units
    std::vector<Vec2> hints;
    engine::Image mask;
    std::optional<engine::Image> hardMask;
};

std::optional<Level> LoadLevel(const fs::path& dir, std::string& error) {
    Level level;
    level.key = dir.filename().string();
    auto j = ReadJson(dir / "level.json");
    const nlohmann::json* component = j ? ComponentOf(*j, "LevelComponent") : nullptr;
    if (!component) {
        error = (dir / "level.json").string() + ": no LevelComponent";
        return std::nullopt;
    }
    const float pen = component->value("m_penWidth", 0.f);
    if (pen > 0) level.pen = static_cast<int>(std::lround(pen));
    level.hintRadius = component->value("m_hintRadius", 0.f); // the stars switch at its shipped 1
    if (const nlohmann::json* dots = ChildOf(*j, "Hints"))
        for (const auto& dot : dots->value("children", nlohmann::json::array())) {
            const auto p = dot.value("position", std::vector<float>{0, 0, 0});
            level.hints.push_back({p.at(0), p.at(1)});
        }
    auto mask = engine::Image::LoadPng((dir / "mask.png").string(), &error);
    if (!mask) return std::nullopt;
    level.mask = std::move(*mask);
    if (fs::exists(dir / "hardmask.png")) {
        level.hardMask = engine::Image::LoadPng((dir / "hardmask.png").string(), &error);
        if (!level.hardMask) return std::nullopt;
    }
    return level;
}

using Stroke = std::vector<Vec2>; // finger samples in world units

// Samples every `spacing` units along the polyline, both ends kept.
Stroke Resampled(const Stroke& polyline, double spacing) {
    Stroke out;
    if (polyline.empty()) return out;
    out.push_back(polyline.front());
    for (size_t i = 1; i < polyline.size(); ++i) {
        const double ax = polyline[i - 1].x, ay = polyline[i - 1].y;
        const double dx = polyline[i].x - ax, dy = polyline[i].y - ay;
        const double length = std::sqrt(dx * dx + dy * dy);
        for (double d = spacing; d < length; d += spacing)
            out.push_back({static_cast<float>(ax + dx * d / length), static_cast<float>(ay + dy * d / length)});
        out.push_back(polyline[i]);
    }
    return out;
}

Stroke Moved(Stroke s, Vec2 by) {
    for (auto& p : s) p = p + by;
    return s;
}

struct NamedStroke {
    std::string name;
    Stroke samples;
};

// What a good player draws and what a careless or clever one tries instead.
std::vector<NamedStroke> StrokesFor(const Level& level) {
    const Stroke& dots = level.hints;
    Stroke backwards(dots.rbegin(), dots.rend());
    Stroke everySecond;
    for (size_t i = 0; i < dots.size(); i += 2) everySecond.push_back(dots[i]);
    if (!dots.empty() && dots.size() % 2 == 0) everySecond.push_back(dots.back());
    Stroke chord;
    if (!dots.empty()) chord = {dots.front(), dots.back()};
    Stroke scribble;
    for (int row = 0; row < 15; ++row) {
        const float y = 4.9f - 0.7f * static_cast<float>(row);
        const float from = row % 2 ? 4.9f : -4.9f;
        scribble.push_back({from, y});
        scribble.push_back({-from, y});
    }
    return {
        {"hint path", Resampled(dots, 0.05)},
        {"hint path backwards", Resampled(backwards, 0.05)},
        {"fast finger", Resampled(dots, 0.75)},
        {"nudged by a fraction", Resampled(Moved(dots, {0.0371f, -0.0913f}), 0.05)},
        {"off the piece", Resampled(Moved(dots, {1.5f, 0.f}), 0.05)},
        {"chord", Resampled(chord, 0.05)},
        {"every second dot", Resampled(everySecond, 0.05)},
        {"tap", dots.empty() ? Stroke{} : Stroke{dots.front()}},
        {"straight across", Resampled({{-5.f, 0.f}, {5.f, 0.f}}, 0.05)},
        {"scribble", Resampled(scribble, 0.2)},
        {"past the corners", Resampled({{-6.2f, -5.7f}, {6.1f, 5.9f}}, 0.33)},
    };
}

Vec2 PixelOf(Vec2 world) {
    return CanvasPixelAt(world, static_cast<float>(kCanvas), static_cast<float>(kCanvas), kCanvasUnits);
}

// One attempt, fed as the canvas feeds the judge: each sample stamps from the previous one.
void DrawStroke(LineJudge& line, const Stroke& samples, int pen) {
    Vec2 previous{0, 0};
    for (Vec2 sample : samples) {
        const Vec2 pixel = PixelOf(sample);
        ForEachStampOfSample(previous, pixel, [&](Vec2 centre) {
            ForEachStampRun(static_cast<int>(centre.x), static_cast<int>(centre.y), pen,
                            [&](std::span<const Vec2> run) { line.OnPixels(run); });
        });
        previous = pixel;
    }
}

std::string ZonesMissed(const LineJudge& line) {
    std::string missed;
    if (!line.redZone) missed += 'R';
    if (!line.greenZone) missed += 'G';
    if (!line.blueZone) missed += 'B';
    if (line.addCyan && !line.cyanZone) missed += 'C';
    if (line.addMagenta && !line.magentaZone) missed += 'M';
    return missed.empty() ? "-" : missed;
}

// level, mask, stroke, verdict, stars, zone pixels, overlap, stray, coverage, away from hints,
// hints touched / hints, dead zone, zones missed.
void PrintVerdict(const std::string& level, const char* mask, const std::string& stroke, const LineJudge& line) {
    const bool good = line.LineIsGood(true);
    const double coverage = line.totalTargetPixels > 0 ? 100.0 * line.overlap / line.totalTargetPixels : 0.0;
    std::printf("%s\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%.2f%%\t%d\t%d/%zu\t%s\t%s\n", level.c_str(), mask, stroke.c_str(),
                good ? "good" : "bad", good ? line.RateLine() : 0, line.totalTargetPixels, line.overlap,
                line.markedPixels, coverage, line.pixelsOutsideHints, line.TouchedHintCount(),
                line.hintPositions.size(), line.deadZone ? "dead" : "-", ZonesMissed(line).c_str());
}

// The level on the judge as a level start sets it up: canvas, hint dots, mask, then a clear.
void JudgeLevel(const Level& level, const Thresholds& thresholds) {
    const engine::Image canvas(kCanvas, kCanvas, engine::Color32{255, 255, 255, 255});
    std::vector<Vec2> hintPixels;
    for (Vec2 dot : level.hints) hintPixels.push_back(PixelOf(dot));
    const auto strokes = StrokesFor(level);
    for (const engine::Image* mask : {&level.mask, level.hardMask ? &*level.hardMask : nullptr}) {
        if (!mask) continue;
        LineJudge line;
        thresholds.Apply(line);
        line.drawableSize = kCanvas;
        line.SetCanvas(&canvas);
        line.hintTouchRadius = level.hintRadius * kPixelsPerUnit;
        for (const auto& stroke : strokes) {
            line.SetHintPositions(hintPixels);
            line.SetMask(mask);
            line.Clear();
            DrawStroke(line, stroke.samples, level.pen);
            PrintVerdict(level.key, mask == &level.mask ? "mask" : "hard", stroke.name, line);
        }
    }
}

// Small masks written as rows of letters, top row first (W white, R G B C M zones, K dead,
// X another colour, T transparent), one canvas pixel per world unit and a hint radius of half
// a pixel; the line is canvas pixels marked one by one, as the judge's own tests mark them.
struct MadeUpCase {
    const char* name;
    std::vector<std::string> rows;
    const char* hints; // "x,y x,y"
    const char* line;  // "x,y" or "x0-x1,y" for a row
};

std::vector<Vec2> ParsePixels(const char* text) {
    std::vector<Vec2> out;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        int x0 = 0, x1 = 0, y = 0;
        if (std::sscanf(item.c_str(), "%d-%d,%d", &x0, &x1, &y) == 3) {
            for (int x = x0; x <= x1; ++x) out.push_back({static_cast<float>(x), static_cast<float>(y)});
        } else if (std::sscanf(item.c_str(), "%d,%d", &x0, &y) == 2) {
            out.push_back({static_cast<float>(x0), static_cast<float>(y)});
        }
    }
    return out;
}

void JudgeMadeUp(const Thresholds& thresholds) {
    const std::string stripe30 = "GBRRRRRRRRRRRRRRRRRRRRRRRRRRRR";
    const std::vector<MadeUpCase> cases = {
        {"all three zones", {"RRRGGGBBBW"}, "", "0,0 3,0 6,0"},
        {"blue missing", {"RRRGGGBBBW"}, "", "0,0 3,0"},
        {"one stray pixel", {"RRRGGGBBBW"}, "", "0,0 3,0 6,0 9,0"},
        {"one dead pixel", {"RRGGBBKWWW"}, "", "0,0 2,0 4,0 6,0"},
        {"cyan untouched", {"RRGGBBCCWW"}, "", "0,0 2,0 4,0"},
        {"cyan touched", {"RRGGBBCCWW"}, "", "0-6,0"},
        {"magenta missing beside cyan", {"RGBCMWWWWW"}, "", "0-3,0"},
        {"cyan and magenta", {"RGBCMWWWWW"}, "", "0-4,0"},
        {"no zone pixels", {"XXXXXWWWWW"}, "", "0-4,0"},
        {"other colours overlap", {"RGBXTWWWWW"}, "", "0-4,0"},
        {"above the mask", {"RGBWWWWWWW"}, "", "0-2,0 3,4 3,5"},
        {"past the right edge", {"RWWWWWWWWW", "WWWWWWWWWW"}, "", "10,0 10,0 -1,0 0,-1 0,10 1-2,1"},
        {"redrawn pixels", {"RRGGBBWWKW"}, "", "0,0 2,0 6,0 8,0 0,0 2,0 6,0 8,0"},
        {"eleven away", {stripe30}, "0,0 1,0 2,0", "0-13,0"},
        {"ten away every hint", {stripe30}, "0,0 1,0 2,0", "0-12,0"},
        {"ten away one hint missed", {stripe30}, "0,0 1,0 2,0 29,0", "0-12,0"},
        {"no dots eleven drawn", {stripe30}, "", "0-10,0"},
        {"no dots ten drawn", {stripe30}, "", "0-9,0"},
        {"two dots on one pixel", {stripe30}, "0,0 0,0 1,0", "0-5,0"},
    };
    for (const auto& c : cases) {
        const int size = static_cast<int>(c.rows[0].size());
        const engine::Image canvas(size, size, engine::Color32{255, 255, 255, 255});
        const engine::Image mask = MaskFromRows(c.rows, size);
        LineJudge line;
        thresholds.Apply(line);
        line.drawableSize = size;
        line.SetCanvas(&canvas);
        line.hintTouchRadius = 0.5f;
        line.SetHintPositions(ParsePixels(c.hints));
        line.SetMask(&mask);
        line.Clear();
        for (Vec2 p : ParsePixels(c.line))
            ForEachStampRun(static_cast<int>(p.x), static_cast<int>(p.y), 0,
                            [&](std::span<const Vec2> run) { line.OnPixels(run); });
        PrintVerdict("made-up", "rows", c.name, line);
    }
}

} // namespace

int main(int argc, char** argv) {
    fs::path levels, prefab;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--levels") levels = argv[i + 1];
        else if (flag == "--judge") prefab = argv[i + 1];
    }
    if (levels.empty() || prefab.empty()) {
        std::fprintf(stderr, "usage: %s --levels DIR --judge PREFAB\n", argv[0]);
        return 2;
    }
    const auto thresholds = ReadThresholds(prefab);
    if (!thresholds) {
        std::fprintf(stderr, "%s: no GameManager component\n", prefab.string().c_str());
        return 1;
    }
    std::vector<fs::path> dirs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(levels, ec))
        if (entry.is_directory() && fs::exists(entry.path() / "level.json")) dirs.push_back(entry.path());
    if (ec || dirs.empty()) {
        std::fprintf(stderr, "%s: no compiled levels\n", levels.string().c_str());
        return 1;
    }
    std::sort(dirs.begin(), dirs.end());
    std::printf("level\tmask\tstroke\tverdict\tstars\tzone\toverlap\tstray\tcoverage\taway\thints\tdead\tmissed\n");
    for (const auto& dir : dirs) {
        std::string error;
        const auto level = LoadLevel(dir, error);
        if (!level) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        JudgeLevel(*level, *thresholds);
    }
    JudgeMadeUp(*thresholds);
    return 0;
}
