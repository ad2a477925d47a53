#include "levelc/Judge.h"

#include <cmath>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "engine/SpriteRenderer.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/drawing/Drawable.h"
#include "game/drawing/GameManager.h"
#include "game/drawing/HintComponent.h"
#include "game/drawing/LevelComponent.h"
#include "game/economy/CoinsConfig.h"
#include "levelc/LevelTemplate.h"

namespace levelc {

namespace {

// The engine is one per process: levels compiled on several threads take turns in the judge.
std::mutex g_judgeMutex;

engine::Vec2 ToWorld(PixelPos p) {
    Point w = CanvasToWorld(p);
    return {static_cast<float>(w.x), static_cast<float>(w.y)};
}

} // namespace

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

struct LevelJudge::World {
    engine::ScopedPrefStore prefs; // nothing the judge touches reaches a real store
    EventManager events;
    ConfigManager config;
    DataManager data;
    engine::Trackable watcher;
    // After the managers: the scene goes first, while the managers its components use still exist.
    engine::Engine engine;
    GameManager* judge = nullptr;
    Drawable* canvas = nullptr;
    std::string verdict;

    World(const CompiledLevel& level, const nlohmann::json& judgeFields) {
        config.coinsConfig = std::make_shared<CoinsConfig>();
        data.eventManager = &events;
        data.configManager = &config;
        events.m_config = &config;
        MakeJudge(level.settings, judgeFields);
        MakeLevel(level);
        auto* set = events.NormalGameEvents.get();
        set->OnLineGood.Subscribe(watcher, [this] { verdict = "good"; });
        set->OnLineBad.Subscribe(watcher, [this] { verdict = "bad"; });
    }

    // The judge and its canvas as the judge's template builds them: 512 canvas pixels over the
    // picture's 10 world units.
    void MakeJudge(const LevelSettings& settings, const nlohmann::json& fields) {
        auto& scene = engine.ActiveScene();
        auto& root = scene.CreateObject("GameManager");
        root.SetActive(false);
        auto& canvasObject = scene.CreateObject("Canvas", &root);
        auto& sprite = canvasObject.AddComponent<engine::SpriteRenderer>();
        sprite.SetPixelsPerUnit(static_cast<float>(kCanvasSize / kWorldSize));
        sprite.SetTexture(std::make_shared<engine::Texture>(
            engine::Image(kCanvasSize, kCanvasSize, engine::Color32{255, 255, 255, 255})));
        canvas = &canvasObject.AddComponent<Drawable>();
        canvas->Pen_Width = static_cast<int>(std::lround(settings.penWidth));
        canvas->m_data = &data;
        canvas->m_eventManager = &events;
        judge = &root.AddComponent<GameManager>();
        engine::ReadField(fields, "colorPixelsCoef", judge->colorPixelsCoef);
        engine::ReadField(fields, "whitePixelsCoef", judge->whitePixelsCoef);
        engine::ReadField(fields, "hintsTouchedCoef", judge->hintsTouchedCoef);
        engine::ReadField(fields, "outsideHintsMax", judge->outsideHintsMax);
        judge->m_eventManager = &events;
        judge->m_dataManager = &data;
        judge->m_configManager = &config;
        root.SetActive(true);
        judge->Init();
    }

    // The level object as its template instantiates: dots at the centres of their canvas pixels.
    void MakeLevel(const CompiledLevel& level) {
        auto& scene = engine.ActiveScene();
        auto& root = scene.CreateObject("Level " + level.source.key);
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

    Judgement Snapshot() const {
        Judgement j;
        j.zonePixels = judge->totalTargetPixels;
        j.overlap = judge->overlap;
        j.stray = judge->markedPixels;
        j.awayFromHints = judge->pixelsOutsideHints;
        j.hintsTouched = judge->TouchedHintCount();
        j.hints = static_cast<int>(judge->hintPositions.size());
        j.dead = judge->deadZone;
        const struct {
            bool present, reached;
            char letter;
        } zones[] = {{true, judge->redZone, 'R'},
                     {true, judge->greenZone, 'G'},
                     {true, judge->blueZone, 'B'},
                     {judge->addCyan, judge->cyanZone, 'C'},
                     {judge->addMagenta, judge->magentaZone, 'M'}};
        for (const auto& z : zones)
            if (z.present && !z.reached) j.zonesMissed += z.letter;
        return j;
    }
};

LevelJudge::LevelJudge(const CompiledLevel& level, const nlohmann::json& judgeFields)
    : m_lock(g_judgeMutex), m_world(std::make_unique<World>(level, judgeFields)) {}

LevelJudge::~LevelJudge() = default;

Judgement LevelJudge::Judge(const Stroke& stroke, bool hardMask) {
    World& w = *m_world;
    w.config.forceHardMode = hardMask;
    // A level start hands the judge the mask and the hint points; the clear forgets the last attempt.
    w.events.CurrentGameEvents->OnLevelStarted.Raise();
    w.judge->Clear();
    w.data.LineRating = 0;
    w.canvas->previousDragPosition = {0, 0};
    for (PixelPos p : stroke)
        w.canvas->PenBrush(ToWorld(p));
    Judgement j = w.Snapshot(); // a bad verdict clears the counts
    w.verdict.clear();
    w.events.CurrentGameEvents->OnLineFinished.Raise();
    j.good = w.verdict == "good";
    j.stars = j.good ? w.data.LineRating : 0;
    return j;
}

} // namespace levelc
