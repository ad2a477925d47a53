#pragma once
// The one world the game's tests are built on: an engine (a virtual clock unless the
// test brings one) over a platform that records the addresses it is asked to open,
// a private progress store, and every manager made, bound and injected by the game's
// own installer. It owns the process-wide state: the asset folders, the log, the
// resource caches, the composition and the SDK are cleared when it is made and
// again when it goes, so no test resets them by hand.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "engine/ui/Pointer.h"
#include "game/core/AppManager.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/effects/pool/EffectManager.h"
#include "game/levels/ForkManager.h"
#include "game/levels/LevelConfig.h"
#include "game/levels/LevelManager.h"
#include "game/levels/OpenNewLevelsManager.h"
#include "game/levels/RateUsManager.h"
#include "game/modes/bonus/BonusLevelManager.h"
#include "game/modes/bonus/BonusPacksManager.h"
#include "game/modes/challenge/ChallengeLevelManager.h"
#include "game/modes/challenge/ChallengeModeManager.h"
#include "game/modes/challenge/ChallengeUnlockManager.h"
#include "game/publisher/TalloController.h"
#include "sdk/Tallo.h"
#include "tests/engine/TempDir.h"
#include "tests/sdk/TalloTestSupport.h"

// Opens nothing: the addresses are kept for the test to read.
class RecordingPlatform : public engine::Platform {
public:
    std::vector<std::string> opened;
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

// Clears the process-wide state a world composes over.
inline void ForgetProcessState() {
    ProjectContext::Reset();
    Tallo::Reset();
    Addressables::Reset();
    engine::Resources::Clear();
    engine::Log::Clear();
}

struct GameWorld {
    struct Options {
        std::unique_ptr<engine::Clock> clock; // a virtual clock when empty
        // The shipped assets and the build's generated ones, composed as the game
        // composes them; otherwise the world's own empty folder, where the installer
        // makes every manager with its defaults.
        bool shippedAssets = false;
        // With the shipped assets: the folder searched before them, in place of the
        // build's generated one.
        std::string generatedRoot = DRAWFIX_BINARY_DIR "/generated";
    };

    TempDir dir;     // the private asset folder
    TempDir sdkData; // the SDK's own data folder
    engine::Engine engine;
    engine::ScopedPrefStore prefs;
    RecordingPlatform& platform;
    AppManagerInstaller& installer;
    engine::Container& container;
    EventManager& events;
    ConfigManager& config;
    DataManager& data;
    LevelManager& levels;
    TalloController& tallo;

    GameWorld() : GameWorld(Options{}) {}
    explicit GameWorld(std::unique_ptr<engine::Clock> clock) : GameWorld(Options{std::move(clock)}) {}
    explicit GameWorld(Options options)
        : engine(options.clock ? std::move(options.clock) : std::make_unique<engine::VirtualClock>()),
          platform(Record(engine)),
          installer(Compose(dir, options)),
          container(ProjectContext::Container()),
          events(*installer.m_eventManager),
          config(*installer.m_configManager),
          data(*installer.m_dataManager),
          levels(*installer.m_levelManager),
          tallo(*installer.m_talloController) {}
    ~GameWorld() {
        // The scene goes first: its components unsubscribe from managers that go next.
        ClearScene();
        ForgetProcessState();
        engine::Assets::SetRoots("", "");
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // The optional parts, present in a world over its own folder.
    ForkManager& Fork() const { return *installer.m_forkManager; }
    OpenNewLevelsManager& OpenNewLevels() const { return *installer.m_openNewLevelsManager; }
    RateUsManager& RateUs() const { return *installer.m_rateUsManager; }
    BonusLevelManager& Bonus() const { return *installer.m_bonusLevelManager; }
    BonusPacksManager& Packs() const { return *installer.m_bonusPacksManager; }
    Challenge::ChallengeModeManager& ChallengeMode() const { return *installer.m_challengeModeManager; }
    Challenge::ChallengeLevelManager& ChallengeLevels() const { return *installer.m_challengeLevelManager; }
    Challenge::ChallengeUnlockManager& ChallengeUnlock() const { return *installer.m_challengeUnlockManager; }

    // The remote switches that open the modes: the challenges, the lamp and the bonus levels.
    static TalloGameConfig EveryMode() {
        TalloGameConfig remote;
        remote.gameplay_challenge = 1;
        remote.gameplay_lamp = 1;
        remote.gameplay_bonusLevel = 1;
        return remote;
    }
    static void Remote(const TalloGameConfig& remote) { Tallo::SetGameConfigForTesting(remote); }

    // The scene "Game" as the runner makes it: a camera, the pooled effects, pointer
    // input, and the start of the game.
    void RegisterGameScene() {
        engine.RegisterScene("Game", [](engine::Scene& s) {
            s.CreateObject("Main Camera").AddComponent<engine::Camera>().orthographicSize = 10;
            PoolEffects::EffectManager::CreateInScene(s, ProjectContext::Container(), ProjectContext::Store(),
                                                      "config/PoolEffects.json");
            s.CreateObject("EventSystem").AddComponent<engine::PointerInputModule>();
            s.CreateObject("LoadGame").AddComponent<LoadGame>();
        });
    }

    // Starts the real SDK over its own data folder with these settings (by default
    // ads that are ready at once and two seconds long) and the shipped assets;
    // true once it is up.
    bool StartSdk(const nlohmann::json& settings = tallo_test::QuietSettings()) {
        return tallo_test::StartSdk(engine, sdkData, settings);
    }
    // A new session of the SDK.
    bool RestartSdk(const nlohmann::json& settings = tallo_test::QuietSettings()) {
        Tallo::Reset();
        return StartSdk(settings);
    }

    // A file of the private asset folder.
    void Write(const std::string& relative, const std::string& text) const {
        auto path = dir.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Every object goes, for a table's next case and before the managers go.
    void ClearScene() {
        auto& scene = engine.ActiveScene();
        for (auto* root : std::vector<engine::SceneObject*>(scene.Roots())) root->Destroy();
        scene.FlushDestroyed();
    }

private:
    static RecordingPlatform& Record(engine::Engine& engine) {
        auto owned = std::make_unique<RecordingPlatform>();
        auto& platform = *owned;
        engine.SetPlatform(std::move(owned));
        return platform;
    }
    static AppManagerInstaller& Compose(const TempDir& dir, const Options& options) {
        ForgetProcessState();
        if (options.shippedAssets) {
            engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", options.generatedRoot);
            ProjectContext::Compose(AppManagerInstaller::Parts::Core);
        } else {
            engine::Assets::SetRoots(dir.Str(), "");
            ProjectContext::Compose(AppManagerInstaller::Parts::Every);
            engine::Log::Clear(); // the folder has no installer asset, as intended
        }
        return ProjectContext::Installer();
    }
};
