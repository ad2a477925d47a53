#pragma once
// A judge on a small canvas with a level made in the test: masks are written as
// rows of letters (MaskRows.h); canvas pixel (x, y) has y up, and the canvas sits at
// the origin with one pixel per world unit, so pixel p is at world p - size / 2.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/SpriteRenderer.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/Drawable.h"
#include "game/drawing/GameManager.h"
#include "game/drawing/HintComponent.h"
#include "game/drawing/LevelComponent.h"
#include "JudgeRig.h"
#include "MaskRows.h"
#include "tests/game/GameWorld.h"

struct Px {
    int x, y;
};

class JudgeFixture : public ::testing::Test, protected GameWorld {
protected:
    GameManager* judge = nullptr;
    Drawable* canvas = nullptr;
    engine::SceneObject* level = nullptr;
    std::shared_ptr<const engine::Image> mask;
    std::vector<std::string> verdicts;
    engine::Trackable watcher;
    int canvasSize = 0;

    // A judge whose canvas is size x size pixels.
    void MakeJudge(int size, int penWidth = 0) {
        canvasSize = size;
        auto parts = MakeJudgeRig(engine.ActiveScene(), container, size, 1, penWidth);
        judge = parts.judge;
        canvas = parts.canvas;
        for (auto* set : {events.NormalGameEvents.get(), events.ChallengeGameEvents.get()}) {
            set->OnLineGood.Subscribe(watcher, [this] { verdicts.push_back("good"); });
            set->OnLineBad.Subscribe(watcher, [this] { verdicts.push_back("bad"); });
        }
        events.CurrentGameEvents->EndedGameMode.Raise(); // the first mode switch clears the judge
    }

    engine::Vec2 World(Px p) const {
        return {static_cast<float>(p.x) - canvasSize / 2.f, static_cast<float>(p.y) - canvasSize / 2.f};
    }

    // Builds a level with this mask and hint dots at these pixels, and starts it.
    void StartLevel(const std::vector<std::string>& rows, const std::vector<Px>& hints = {}, float hintRadius = 0.5f,
                    float penWidth = 0.f) {
        mask = std::make_shared<const engine::Image>(MaskFromRows(rows));
        auto& scene = engine.ActiveScene();
        level = &scene.CreateObject("Level");
        level->SetActive(false);
        auto& piece = scene.CreateObject("Piece", level);
        auto& dots = scene.CreateObject("Hints", level);
        std::vector<HintComponent*> hintComponents;
        for (auto p : hints) {
            auto& dot = scene.CreateObject("Hint", &dots);
            dot.SetLocalPosition({World(p), 0});
            hintComponents.push_back(&dot.AddComponent<HintComponent>());
        }
        auto& component = level->AddComponent<LevelComponent>();
        component.m_hintRadius = hintRadius;
        component.m_penWidth = penWidth;
        component.SetParts(hintComponents, &dots, nullptr, nullptr, nullptr, nullptr);
        level->SetActive(true);
        LevelData record;
        record.baseImage = level;
        record.pieceImage = &piece;
        record.LevelComponent = &component;
        record.targetTexture = mask;
        record.hardTargetTexture = mask;
        record.OriginalScale = 1;
        data.SetCurrentLevel(record);
        events.CurrentGameEvents->OnLevelStarted.Raise();
    }

    // Marks pixels through the canvas, as the brush does.
    void Draw(const std::vector<Px>& pixels) {
        for (auto p : pixels) canvas->MarkPixelToChange(p.x, p.y, canvas->penColour);
    }
    std::string Finish() {
        verdicts.clear();
        events.CurrentGameEvents->OnLineFinished.Raise();
        return verdicts.empty() ? "none" : verdicts.back();
    }
};
