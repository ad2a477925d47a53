#include "levelc/Judge.h"

#include <cmath>

#include "engine/Assets.h"
#include "engine/Template.h"
#include "game/judge/Brush.h"
#include "game/judge/LineJudge.h"
#include "levelc/LevelTemplate.h"
#include "sdk/TalloGameConfig.h"

namespace levelc {

namespace {

engine::Vec2 ToWorld(PixelPos p) {
    Point w = CanvasToWorld(p);
    return {static_cast<float>(w.x), static_cast<float>(w.y)};
}

} // namespace

Judgement CountsOf(const LineJudge& line) {
    Judgement j;
    j.zonePixels = line.totalTargetPixels;
    j.overlap = line.overlap;
    j.stray = line.markedPixels;
    j.awayFromHints = line.pixelsOutsideHints;
    j.hintsTouched = line.TouchedHintCount();
    j.hints = static_cast<int>(line.hintPositions.size());
    j.dead = line.deadZone;
    const struct {
        bool present, reached;
        char letter;
    } zones[] = {{true, line.redZone, 'R'},
                 {true, line.greenZone, 'G'},
                 {true, line.blueZone, 'B'},
                 {line.addCyan, line.cyanZone, 'C'},
                 {line.addMagenta, line.magentaZone, 'M'}};
    for (const auto& z : zones)
        if (z.present && !z.reached) j.zonesMissed += z.letter;
    return j;
}

std::optional<nlohmann::json> ReadJudgeFields(const std::filesystem::path& prefab, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = prefab.string() + ": " + why;
        return std::nullopt;
    };
    auto text = engine::ReadFile(prefab.string());
    if (!text) return fail("cannot be read");
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) return fail("is not valid JSON");
    if (auto it = j.find("components"); it != j.end() && it->is_array())
        for (const auto& c : *it)
            if (c.is_object() && c.value("type", "") == "GameManager") return c;
    return fail("has no GameManager component");
}

// The judge as the game sets it up for a level: a canvas of 512 pixels over the picture's
// 10 world units, at the world's origin, with the level's brush, hint points and masks.
struct LevelJudge::World {
    LineJudge line;
    const CompiledLevel& level;
    int penWidth = 0;
    std::vector<engine::Vec2> hints;
    // The canvas sprite's width in world units, as the sprite computes it from its pixels per unit.
    const float canvasUnits = static_cast<float>(kCanvasSize) / static_cast<float>(kCanvasSize / kWorldSize);

    World(const CompiledLevel& compiled, const nlohmann::json& fields) : level(compiled) {
        engine::ReadField(fields, "colorPixelsCoef", line.colorPixelsCoef);
        engine::ReadField(fields, "whitePixelsCoef", line.whitePixelsCoef);
        engine::ReadField(fields, "hintsTouchedCoef", line.hintsTouchedCoef);
        engine::ReadField(fields, "outsideHintsMax", line.outsideHintsMax);
        line.drawableSize = kCanvasSize;
        const engine::Image canvas(kCanvasSize, kCanvasSize, engine::Color32{255, 255, 255, 255});
        line.SetCanvas(&canvas);
        // The level's brush as the judge takes it from the level object, the canvas's own when it brings none.
        const auto levelPen = static_cast<float>(level.settings.penWidth);
        penWidth = static_cast<int>(levelPen > 0 ? std::lround(levelPen) : std::lround(level.settings.penWidth));
        for (PixelPos p : level.hints) hints.push_back(Pixel(ToWorld(p)));
        // The hint dots' radius in world units, scaled by the gameplay switch at its shipped value.
        const auto radius = static_cast<float>(level.settings.hintRadius / (kCanvasSize / kWorldSize)) *
                            TalloGameConfig{}.gameplay_stars_coef;
        line.hintTouchRadius = radius * static_cast<float>(kCanvasSize / kWorldSize);
    }

    engine::Vec2 Pixel(engine::Vec2 world) const {
        return CanvasPixelAt(world, static_cast<float>(kCanvasSize), static_cast<float>(kCanvasSize), canvasUnits);
    }
};

LevelJudge::LevelJudge(const CompiledLevel& level, const nlohmann::json& judgeFields)
    : m_world(std::make_unique<World>(level, judgeFields)) {}

LevelJudge::~LevelJudge() = default;

Judgement LevelJudge::Judge(const Stroke& stroke, bool hardMask) {
    World& w = *m_world;
    LineJudge& line = w.line;
    // A level start hands the judge the hint points and the mask; the clear forgets the last attempt.
    line.SetHintPositions(w.hints);
    line.SetMask(hardMask ? &*w.level.hardMask : &w.level.mask);
    line.Clear();
    engine::Vec2 previous{0, 0};
    for (PixelPos p : stroke) {
        const engine::Vec2 pixel = w.Pixel(ToWorld(p));
        ForEachStampOfSample(previous, pixel, [&](engine::Vec2 centre) {
            ForEachStampRun(static_cast<int>(centre.x), static_cast<int>(centre.y), w.penWidth,
                            [&](std::span<const engine::Vec2> run) { line.OnPixels(run); });
        });
        previous = pixel;
    }
    Judgement j = CountsOf(line);
    j.good = line.LineIsGood(true);
    j.stars = j.good ? line.RateLine() : 0;
    return j;
}

} // namespace levelc
