#pragma once
// The judge and its canvas wired to a set of managers, as the judge's template
// builds them; shared by the judge tests and the drawing benchmarks.
#include <memory>

#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/drawing/Drawable.h"
#include "game/drawing/GameManager.h"

struct JudgeParts {
    GameManager* judge = nullptr;
    Drawable* canvas = nullptr;
};

// A judge at the origin whose canvas is size x size white pixels, pixelsPerUnit per world unit.
inline JudgeParts MakeJudgeRig(engine::Scene& scene, EventManager& events, DataManager& data,
                               ConfigManager& config, int size, float pixelsPerUnit, int penWidth = 0) {
    events.m_config = &config;
    auto& root = scene.CreateObject("GameManager");
    root.SetActive(false);
    auto& canvasObject = scene.CreateObject("Canvas", &root);
    auto& sprite = canvasObject.AddComponent<engine::SpriteRenderer>();
    sprite.SetPixelsPerUnit(pixelsPerUnit);
    sprite.SetTexture(std::make_shared<engine::Texture>(engine::Image(size, size, {255, 255, 255, 255})));
    JudgeParts parts;
    parts.canvas = &canvasObject.AddComponent<Drawable>();
    parts.canvas->Pen_Width = penWidth;
    parts.canvas->m_data = &data;
    parts.canvas->m_eventManager = &events;
    parts.judge = &root.AddComponent<GameManager>();
    parts.judge->m_eventManager = &events;
    parts.judge->m_dataManager = &data;
    parts.judge->m_configManager = &config;
    root.SetActive(true);
    parts.judge->Init();
    return parts;
}
