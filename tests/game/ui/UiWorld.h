#pragma once
// The managers screens are made with, over a private asset folder: screens and
// labels are built from inline templates through the world's container, as the
// screen manager builds them at start-up.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/economy/CoinsConfig.h"
#include "game/effects/EffectConfig.h"
#include "sdk/Tallo.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/game/GameWorld.h"

namespace uiworld {

using nlohmann::json;

// A root canvas of the given sorting order with a canvas group.
inline json ScreenJson(const std::string& name, int order, json controller, json children = json::array()) {
    return {{"name", name},
            {"components",
             {{{"type", "Canvas"}, {"m_sortingOrder", order}},
              {{"type", "RectTransform"}},
              {{"type", "CanvasGroup"}},
              std::move(controller)}},
            {"children", uitest::AsList(std::move(children))}};
}

// A label object: a UiText with a HeaderController on it.
inline json LabelJson(const std::string& name, json header = json::object(), json text = json::object()) {
    header["type"] = "HeaderController";
    text["type"] = "UiText";
    return {{"name", name}, {"components", {{{"type", "RectTransform"}}, text, header}}};
}

struct World : GameWorld {
    // A virtual clock unless the test brings its own.
    explicit World(std::unique_ptr<engine::Clock> clock = nullptr) : GameWorld(std::move(clock)) {
        config.coinsConfig = std::make_shared<CoinsConfig>();
        config.m_effects = std::make_shared<EffectConfig>();
        events.Init();
        data.Init();
    }

    engine::SceneObject* Make(const json& t) {
        return engine::Template::FromJson(t, "")->Instantiate(engine.ActiveScene(), nullptr, &container);
    }
    template <typename T> T* MakeWith(const json& t) { return Make(t)->GetComponent<T>(); }
    // A screen from its template, made and initialised as the screen manager does at start-up.
    template <typename T> T* Screen(const std::string& path) {
        auto prefab = engine::Template::Load(path);
        if (!prefab) return nullptr;
        auto* screen = prefab->Instantiate(engine.ActiveScene(), nullptr, &container)->GetComponent<T>();
        if (screen) screen->Init();
        return screen;
    }
    // Frames of the game loop: the SDK's step, then the engine's.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Tallo::Step();
            engine.StepVirtual();
        }
    }
    // The remote switches for this test.
    static void Remote(int lamp, int challenge) {
        TalloGameConfig remote;
        remote.gameplay_lamp = lamp;
        remote.gameplay_challenge = challenge;
        Tallo::SetGameConfigForTesting(remote);
    }
};

} // namespace uiworld
