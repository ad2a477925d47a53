#pragma once
// The judge and its canvas made from a template through the container, as the
// judge's template is made at start-up; shared by the judge tests and the drawing
// benchmarks.
#include <nlohmann/json.hpp>

#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/drawing/Drawable.h"
#include "game/drawing/GameManager.h"

struct JudgeParts {
    GameManager* judge = nullptr;
    Drawable* canvas = nullptr;
};

// A judge at the origin whose canvas is size x size white pixels, pixelsPerUnit per world unit.
inline JudgeParts MakeJudgeRig(engine::Scene& scene, engine::Container& managers, int size, float pixelsPerUnit,
                               int penWidth = 0) {
    const nlohmann::json canvas = {
        {"name", "Canvas"},
        {"components",
         {{{"type", "SpriteRenderer"}, {"m_pixelsPerUnit", pixelsPerUnit}},
          {{"type", "Drawable"}, {"Pen_Width", penWidth}, {"m_canvasSize", {size, size}}}}}};
    const nlohmann::json judge = {
        {"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}, {"children", {canvas}}};
    auto* root = engine::Template::FromJson(judge, "")->Instantiate(scene, nullptr, &managers);
    JudgeParts parts{root->GetComponent<GameManager>(), root->Find("Canvas")->GetComponent<Drawable>()};
    parts.judge->Init();
    return parts;
}
