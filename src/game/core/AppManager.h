#pragma once
// Start-up and composition: the installer binds every manager asset by type in
// the project-wide container; the application asset initialises them in a fixed
// order, which is also the order of their event handlers.
#include <memory>
#include <string>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Engine.h"
#include "engine/Event.h"
#include "engine/SceneObject.h"

class EventManager;
class ConfigManager;
class DataManager;
class LevelManager;
class MaterialFix;
class ConnectionManager;
class TalloController;
class AnalyticsManager;
class ForkManager;
class OpenNewLevelsManager;
class RateUsManager;
class BonusLevelManager;
namespace Challenge {
class ChallengeModeManager;
class ChallengeLevelManager;
class ChallengeUnlockManager;
} // namespace Challenge
class GameManager;
class VibrationManager;
class SoundManager;
class EffectManager;
class UiManager;
namespace engine {
class Template;
}

class AppManagerInstaller {
public:
    std::shared_ptr<EventManager> m_eventManager;
    std::shared_ptr<ConfigManager> m_configManager;
    std::shared_ptr<DataManager> m_dataManager;
    std::shared_ptr<LevelManager> m_levelManager;
    std::shared_ptr<MaterialFix> m_materialFix;
    std::shared_ptr<ConnectionManager> m_connectionManager;
    std::shared_ptr<TalloController> m_talloController;
    std::shared_ptr<AnalyticsManager> m_analyticsManager;
    std::shared_ptr<ForkManager> m_forkManager;
    std::shared_ptr<OpenNewLevelsManager> m_openNewLevelsManager;
    std::shared_ptr<Challenge::ChallengeModeManager> m_challengeModeManager;
    std::shared_ptr<Challenge::ChallengeLevelManager> m_challengeLevelManager;
    std::shared_ptr<Challenge::ChallengeUnlockManager> m_challengeUnlockManager;
    std::shared_ptr<RateUsManager> m_rateUsManager;
    std::shared_ptr<BonusLevelManager> m_bonusLevelManager;
    std::shared_ptr<UiManager> m_uiManager;

    // Loads the manager assets named by the installer asset.
    void VisitFields(engine::FieldVisitor& v);
    void InstallBindings(engine::Container& container);
};

// The project-wide container and the assets behind it, built on first use.
class ProjectContext {
public:
    static engine::Container& Container();
    static AppManagerInstaller& Installer();
    static engine::ConfigStore& Store();
    // Forgets everything (tests, and a restart of the executable's game).
    static void Reset();
};

class AppManager : public engine::Trackable {
public:
    int m_frameRate = 30;
    EventManager* m_eventManager = nullptr;
    ConfigManager* m_configManager = nullptr;
    DataManager* m_dataManager = nullptr;
    LevelManager* m_levelManager = nullptr;
    LevelManager* levelManager = nullptr;
    MaterialFix* m_materialFix = nullptr;
    ConnectionManager* m_connectionManager = nullptr;
    TalloController* m_talloController = nullptr;
    AnalyticsManager* m_analyticsManager = nullptr;
    ForkManager* m_forkManager = nullptr;
    OpenNewLevelsManager* m_openNewLevelsManager = nullptr;
    Challenge::ChallengeModeManager* m_challengeModeManager = nullptr;
    Challenge::ChallengeLevelManager* m_challengeLevelManager = nullptr;
    Challenge::ChallengeUnlockManager* m_challengeUnlockManager = nullptr;
    RateUsManager* m_rateUsManager = nullptr;
    BonusLevelManager* m_bonusLevelManager = nullptr;
    // The template whose root carries the judge.
    std::shared_ptr<engine::Template> m_gameManagerPrefab;
    engine::Container* m_container = nullptr;
    GameManager* gameManager = nullptr;
    std::shared_ptr<UiManager> uiManager;
    std::shared_ptr<VibrationManager> vibrationManager;
    std::shared_ptr<SoundManager> soundManager;
    std::shared_ptr<EffectManager> effectManager;

    void VisitFields(engine::FieldVisitor& v);
    // Creates the application asset from the resource "Application" and initialises it.
    static AppManager* OnLoad();
    void Init();
    void OnFocusChanged(bool isFocused);
};

// Loading scene: waits for the SDK, then loads the scene "Game" once.
class LoadingScene : public engine::Component {
public:
    std::shared_ptr<engine::Engine::SceneLoad> loading;
    void Update() override;
    void GotoGame();
};

// Game scene: builds the application, then removes itself.
class LoadGame : public engine::Component {
public:
    void Awake() override;
};
