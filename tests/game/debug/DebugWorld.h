#pragma once
// The debug panel over the real level flow: the managers of the after-level flow
// and the modes (ModesWorld) playing a level template that has a picture, a normal
// and a hard mask, and a small panel made from an inline template through the
// container, as the screen manager makes screens.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Image.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/debug/DebugUiController.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/SliderController.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/game/modes/ModesWorld.h"

namespace debug_test {

using nlohmann::json;

inline json Box(const std::string& name, float x, float y, float w, float h, json extra) {
    return uitest::BoxJson(name, x, y, w, h, std::move(extra));
}
inline json ButtonBox(const std::string& name, float x, float y) {
    return Box(name, x, y, 100, 100,
               {{{"type", "UiImage"}},
                {{"type", "UiButton"}},
                {{"type", "ButtonController"}, {"m_config", nullptr}}});
}
inline json ToggleBox(const std::string& name, float x, bool on) {
    return Box(name, x, 400, 150, 100, {{{"type", "UiImage"}}, {{"type", "UiToggle"}, {"m_isOn", on}}});
}

// A marker of radius 1 world unit, scaled by half in its template.
inline json ZoneJson() {
    return {{"name", "Zone"}, {"scale", {0.5, 0.5, 1}}, {"components", {{{"type", "SpriteRenderer"}}}}};
}

inline json PanelJson() {
    json controller = {{"type", "DebugUiController"},        {"m_prevLevelButton", "@Prev"},
                       {"m_nextLevelButton", "@Next"},       {"m_levelSelector", "@Slider"},
                       {"m_levelNumberText", "@Number"},     {"m_TargetImageToggle", "@Mask"},
                       {"m_ForceHardModeToggle", "@Hard"},   {"m_ThreeStarsToggle", "@Stars"},
                       {"m_pencilToggle", "@Pencil"},        {"m_newWinStarsToggle", "@WinStars"},
                       {"m_winConfettiToggle", "@Confetti"}, {"m_pencilColorButton", "@PenColor"},
                       {"m_addMoneyButton", "@AddCoins"},    {"m_targetImageColor", {1, 1, 1, 0.5}},
                       {"ThreeStarsZoneSprite", ZoneJson()}};
    json children = {
        ButtonBox("Prev", 0, 0),
        ButtonBox("Next", 120, 0),
        Box("Slider", 0, 200, 1000, 40,
            {{{"type", "UiImage"}}, {{"type", "UiSlider"}}, {{"type", "SliderController"}}}),
        Box("Number", 0, 300, 200, 80, {{{"type", "UiText"}}, {{"type", "HeaderController"}}}),
        ToggleBox("Mask", 0, false),
        ToggleBox("Hard", 160, false),
        ToggleBox("Stars", 320, false),
        ToggleBox("Pencil", 480, true),
        ToggleBox("WinStars", 640, true),
        ToggleBox("Confetti", 800, true),
        Box("PenColor", 0, 600, 100, 100,
            {{{"type", "UiImage"}, {"m_color", {0, 0, 1, 1}}}, {{"type", "UiButton"}}}),
        ButtonBox("AddCoins", 200, 600),
    };
    return {{"name", "DebugPanel"},
            {"components",
             {{{"type", "Canvas"}, {"m_sortingOrder", 800}},
              {{"type", "RectTransform"}},
              {{"type", "CanvasGroup"}},
              controller}},
            {"children", children}};
}

// The level of every slot: a picture with a piece, a normal mask and a hard one.
inline void WriteMaskedLevel(const std::filesystem::path& root) {
    engine::Image(4, 4, {255, 0, 0, 255}).SavePng((root / "levels/t/mask.png").string());
    engine::Image(4, 4, {0, 255, 0, 255}).SavePng((root / "levels/t/hard.png").string());
    modes_test::WriteFile(root / "levels/t/level.json", R"({
      "name": "Level",
      "components": [ {"type": "SpriteRenderer"},
                      {"type": "LevelComponent", "m_mainRenderer": "@", "m_pieceRenderer": "@Piece",
                       "m_targetRenderer": "@Target", "m_hardTargetRenderer": "@Hard",
                       "m_hintParent": "@Hints", "m_hints": [], "m_hintRadius": 0.3} ],
      "children": [ {"name": "Piece", "components": [{"type": "SpriteRenderer"}]},
                    {"name": "Target", "position": [3, 4, 0],
                     "components": [{"type": "SpriteRenderer", "m_image": "mask.png", "m_sortingOrder": -1,
                                     "enabled": false}]},
                    {"name": "Hard", "components": [{"type": "SpriteRenderer", "m_image": "hard.png",
                                                     "enabled": false}]},
                    {"name": "Hints"} ] })");
}

struct World {
    modes_test::World w;
    UI::DebugUiController* panel = nullptr;

    World() {
        WriteMaskedLevel(w.dir.Path());
        modes_test::World::Remote(modes_test::World::AllOn());
        w.engine.ActiveScene().CreateObject("EventSystem").AddComponent<engine::PointerInputModule>();
    }

    // Start-up, the panel's Init among the screens, then the player's level.
    void Start(int levelNumber = 0) {
        w.data.SetLevelNumber(levelNumber);
        w.Init();
        MakePanel();
        w.Enter();
    }
    void MakePanel() {
        auto* root = engine::Template::FromJson(PanelJson(), "")
                         ->Instantiate(w.engine.ActiveScene(), nullptr, &w.container);
        panel = root->GetComponent<UI::DebugUiController>();
        panel->Init();
    }
    // Shown and faded in, so its controls take the pointer.
    void Open() {
        w.events.DebugShowRequested.Raise();
        w.engine.RunSeconds(0.5);
    }
    // A press and release at the middle of the object, through the pointer routing.
    void Tap(const engine::SceneObject& o) {
        auto* rect = engine::RectTransform::Of(const_cast<engine::SceneObject&>(o));
        engine::Vec2 p = rect->WorldRect().Center();
        w.engine.Input().PointerDown(p);
        w.engine.StepVirtual();
        w.engine.Input().PointerUp(p);
        w.engine.StepVirtual();
        w.Settle();
    }
    engine::SpriteRenderer* Mask() const { return w.data.CurrentLevel().targetTextureRenderer; }
    std::string LevelLabel() const { return panel->m_levelNumberText->Text(); }
};

} // namespace debug_test
