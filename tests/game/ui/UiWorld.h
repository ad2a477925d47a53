#pragma once
// The managers screens are made with, wired by hand over a private asset folder:
// screens and labels are built from inline templates through the world's own
// container, as the screen manager builds them at start-up.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Template.h"
#include "game/core/AppManager.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/economy/CoinsConfig.h"
#include "game/effects/EffectConfig.h"
#include "sdk/Tallo.h"
#include "tests/engine/TempDir.h"
#include "tests/engine/ui/UiTestScene.h"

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

struct World {
    TempDir dir;
    engine::Engine engine;
    engine::ScopedPrefStore prefs;
    EventManager events;
    ConfigManager config;
    DataManager data;
    engine::Container container;

    // A virtual clock unless the test brings its own.
    explicit World(std::unique_ptr<engine::Clock> clock = nullptr)
        : engine(clock ? std::move(clock) : std::make_unique<engine::VirtualClock>()) {
        engine::Assets::SetRoots(dir.Str(), "");
        ProjectContext::Reset();
        Tallo::Reset();
        engine::Log::Clear();
        config.coinsConfig = std::make_shared<CoinsConfig>();
        config.m_effects = std::make_shared<EffectConfig>();
        events.m_config = &config;
        data.eventManager = &events;
        data.configManager = &config;
        events.Init();
        data.Init();
        container.Bind<EventManager>(&events);
        container.Bind<ConfigManager>(&config);
        container.Bind<DataManager>(&data);
    }
    ~World() {
        ProjectContext::Reset();
        Tallo::Reset();
    }

    void Write(const std::string& relative, const std::string& text) const {
        auto path = dir.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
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
