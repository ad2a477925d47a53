// The validator judges with the game's arithmetic but sets it up by itself (the canvas's
// pixel grid, the brush, the hint points and their radius): its judgements must be the
// game's own, stroke for stroke, as the game's judge and canvas give them in a scene.
#include <cmath>

#include <gtest/gtest.h>

#include "Fixtures.h"
#include "game/core/GameEvents.h"
#include "game/drawing/HintComponent.h"
#include "game/drawing/LevelComponent.h"
#include "levelc/Judge.h"
#include "levelc/Level.h"
#include "levelc/LevelTemplate.h"
#include "levelc/Strokes.h"
#include "tests/game/GameWorld.h"
#include "tests/game/drawing/JudgeRig.h"

namespace levelc {
namespace {

// Narrows the tool's double coordinates to the floats the engine takes; hint dots and stroke
// points both pass through here, so they share one conversion.
engine::Vec2 ToWorld(PixelPos p) {
    Point w = CanvasToWorld(p);
    return {static_cast<float>(w.x), static_cast<float>(w.y)};
}

// The game's judge and canvas in a scene, the level object with its hint dots as the level's
// template instantiates it; strokes are dragged over the canvas as a finger would.
struct GameJudge {
    // Must stay the first member: the references below bind to its parts, and members are
    // initialised in the order they are declared.
    GameWorld world;
    EventManager& events = world.events;
    DataManager& data = world.data;
    ConfigManager& config = world.config;
    engine::Engine& engine = world.engine;
    engine::Trackable watcher;
    JudgeParts parts;
    std::string verdict;

    GameJudge(const CompiledLevel& level, const nlohmann::json& fields) {
        // The canvas takes a whole number of pixels for its pen, so a fractional pen width is
        // rounded here, while the level component in MakeLevel gets it unrounded.
        parts = MakeJudgeRig(engine.ActiveScene(), world.container, kCanvasSize,
                             static_cast<float>(kCanvasSize / kWorldSize),
                             static_cast<int>(std::lround(level.settings.penWidth)));
        // Reads the threshold from the same JSON that the tool's judge is given, so both sides
        // judge by one limit.
        engine::ReadField(fields, "outsideHintsMax", parts.judge->outsideHintsMax);
        MakeLevel(level);
        events.NormalGameEvents->OnLineGood.Subscribe(watcher, [this] { verdict = "good"; });
        events.NormalGameEvents->OnLineBad.Subscribe(watcher, [this] { verdict = "bad"; });
    }

    void MakeLevel(const CompiledLevel& level) {
        auto& scene = engine.ActiveScene();
        auto& root = scene.CreateObject("Level");
        // The root stays inactive until the component has its radius, pen width and dots, so
        // nothing that runs on activation finds it half filled.
        root.SetActive(false);
        auto& piece = scene.CreateObject("Piece", &root);
        auto& dots = scene.CreateObject("Hints", &root);
        std::vector<HintComponent*> hints;
        for (size_t i = 0; i < level.hints.size(); ++i) {
            auto& dot = scene.CreateObject("Hint" + std::to_string(i), &dots);
            dot.SetLocalPosition({ToWorld(level.hints[i]), 0});
            hints.push_back(&dot.AddComponent<HintComponent>());
        }
        auto& component = root.AddComponent<LevelComponent>();
        // The setting is in canvas pixels and the component wants world units, so it is divided by
        // the pixels per world unit. The pen width below stays in pixels.
        component.m_hintRadius = static_cast<float>(level.settings.hintRadius / (kCanvasSize / kWorldSize));
        component.m_penWidth = static_cast<float>(level.settings.penWidth);
        component.SetParts(hints, &dots, nullptr, nullptr, nullptr, nullptr);
        root.SetActive(true);
        LevelData record;
        record.baseImage = &root;
        record.pieceImage = &piece;
        record.LevelComponent = &component;
        record.targetTexture = std::make_shared<const engine::Image>(level.mask);
        if (level.hardMask) record.hardTargetTexture = std::make_shared<const engine::Image>(*level.hardMask);
        record.OriginalScale = 1;
        data.SetCurrentLevel(record);
    }

    // Replays one stroke through the game's events and gathers the result in two parts: the counts
    // are read from the judge before the line is finished, the verdict and stars after it, because
    // they arrive through the OnLineFinished event.
    Judgement Judge(const Stroke& stroke, bool hardMask) {
        GameManager& judge = *parts.judge;
        config.forceHardMode = hardMask;
        events.CurrentGameEvents->OnLevelStarted.Raise();
        judge.Clear();
        data.LineRating = 0;
        // Puts the drag position back to a fixed start, so the point where the last stroke ended
        // is not carried into this one.
        parts.canvas->previousDragPosition = {0, 0};
        for (PixelPos p : stroke) parts.canvas->PenBrush(ToWorld(p));
        Judgement j = CountsOf(judge);
        // Cleared just before the event, so an earlier stroke's verdict cannot pass for this
        // one's. If neither handler runs, the text stays empty and the stroke counts as bad.
        verdict.clear();
        events.CurrentGameEvents->OnLineFinished.Raise();
        j.good = verdict == "good";
        j.stars = j.good ? data.LineRating : 0;
        return j;
    }
};

// Puts the whole judgement into one string, so a single comparison covers every count and a
// failure prints both sides in full.
std::string Describe(const Judgement& j) {
    return std::string(j.good ? "good" : "bad") + " stars=" + std::to_string(j.stars) +
           " zone=" + std::to_string(j.zonePixels) + " overlap=" + std::to_string(j.overlap) +
           " stray=" + std::to_string(j.stray) + " away=" + std::to_string(j.awayFromHints) +
           " touched=" + std::to_string(j.hintsTouched) + "/" + std::to_string(j.hints) +
           " dead=" + std::to_string(j.dead) + " missed=" + j.zonesMissed;
}

class JudgeAgreesWithGame : public test::ScratchDir {};

TEST_F(JudgeAgreesWithGame, EveryPlayerStrokeOnBothMasksInTurn) {
    // A pen width or hint radius of 0 keeps the default level's value, 8 and 22; outsideHintsMax
    // is used as it stands, so its 0 is a real limit.
    const struct {
        const char* name;
        double penWidth, hintRadius;
        int outsideHintsMax;
    } cases[] = {{"as shipped", 0, 0, 10}, {"broad pen, small dots", 6, 6, 10}, {"thin pen, strict", 1, 14, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FixtureSvg svg;
        // These zones are 20 px wide against 40 on the plain mask, so judging on the wrong mask
        // would change the counts.
        svg.hardmask = R"(<rect width="512" height="512" fill="#fff"/>)"
                       R"(<rect x="246" y="145" width="20" height="72" fill="#f00"/>)"
                       R"(<rect x="246" y="217" width="20" height="67" fill="#0f0"/>)"
                       R"(<rect x="246" y="284" width="20" height="71" fill="#00f"/>)";
        nlohmann::json settings = nlohmann::json::parse(test::DefaultLevelJson());
        if (c.penWidth > 0) settings["penWidth"] = c.penWidth;
        if (c.hintRadius > 0) settings["hintRadius"] = c.hintRadius;
        // Each case writes over the same folder, so the level has to be compiled again after this.
        auto dir = WriteLevel("001-stick", svg, settings.dump());
        CompileResult compiled = CompileLevel({"001-stick", "001-stick", false, dir});
        ASSERT_TRUE(compiled.level) << (compiled.problems.empty() ? "" : compiled.problems[0].Format());
        const CompiledLevel& level = *compiled.level;
        const nlohmann::json fields = {{"outsideHintsMax", c.outsideHintsMax}};

        // One judge of each kind for all strokes: what a stroke leaves behind counts for the next too.
        LevelJudge tool(level, fields);
        GameJudge game(level, fields);
        // The strokes are worked out once, from the plain mask, and the same list is replayed on
        // both masks.
        auto strokes = PlayerStrokes(level, MeasureStrokeShape(level, level.mask));
        // Starts left of the canvas, crosses into it at x 30 and leaves past the right edge at
        // 511, so both sides must treat points outside the canvas alike.
        strokes.push_back({"off", "off the canvas", false, {{-20, 250}, {30, 250}, {600, 260}}});
        int good = 0;
        for (bool hard : {false, true})
            for (const auto& s : strokes) {
                SCOPED_TRACE(std::string(s.name) + (hard ? " on the hard mask" : ""));
                // Both judges must see the same strokes in the same order, once each, or what they
                // carry over from stroke to stroke would differ.
                const Judgement expected = game.Judge(s.stroke, hard);
                EXPECT_EQ(Describe(tool.Judge(s.stroke, hard)), Describe(expected));
                good += expected.good;
            }
        EXPECT_GT(good, 0) << "some strokes are good, so the stars are compared too";
    }
}

} // namespace
} // namespace levelc
