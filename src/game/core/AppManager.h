#pragma once
// Start-up and composition: the installer makes every manager and binds it by type
// in the project-wide container, where each takes its references; the application
// asset starts them in a fixed order, which is also the order of their event handlers.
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
class BonusPacksManager;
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

// Creates the managers and orders them; each takes its own references in its Inject.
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
    std::shared_ptr<BonusPacksManager> m_bonusPacksManager;
    std::shared_ptr<UiManager> m_uiManager;
    // Made in code: they have no settings of their own.
    std::shared_ptr<VibrationManager> m_vibrationManager;
    std::shared_ptr<SoundManager> m_soundManager;
    std::shared_ptr<EffectManager> m_effectManager;

    // Which managers a composition without an asset for them still makes.
    enum class Parts {
        Core,  // the game: an optional part whose asset cannot be read is left out
        Every, // a test world over an empty asset folder: every part, with its defaults
    };

    // Loads the manager assets named by the installer asset.
    void VisitFields(engine::FieldVisitor& v);
    // Makes, with its defaults, each manager of these parts that the asset did not give.
    void MakeMissing(Parts parts);
    // Binds each manager to its own type, then lets each take its references.
    void InstallBindings(engine::Container& container);
};

// The project-wide container and the assets behind it, built on first use.
class ProjectContext {
public:
    // Composes the managers over the current asset folders (a no-op once composed).
    static engine::Container& Compose(AppManagerInstaller::Parts parts);
    static engine::Container& Container();
    static AppManagerInstaller& Installer();
    static engine::ConfigStore& Store();
    // Forgets everything (tests, and a restart of the executable's game).
    static void Reset();
};

class AppManager : public engine::Trackable {
public:
    int m_frameRate = 30;
    // The template whose root carries the judge.
    std::shared_ptr<engine::Template> m_gameManagerPrefab;
    GameManager* gameManager = nullptr;

    void VisitFields(engine::FieldVisitor& v);
    // Creates the application asset from the resource "Application" and initialises it.
    // Creates the application asset from the resource "Application" and starts the game.
    static AppManager* OnLoad();
    // Starts the installed managers; their order is also the order of their event handlers.
    void Init(AppManagerInstaller& managers, engine::Container& container);
    void OnFocusChanged(bool isFocused);
    const AppManagerInstaller& Managers() const { return *m; }

private:
    void ConfigureEngine();
    void StartProgress();
    void StartScreens();
    void StartFeedback();
    void StartLevels();
    void StartJudge();
    void StartChallenges();
    void StartEffects();
    void StartAfterLevelFlow();
    void StartPublisher();
    void StartBonusAndMaterials();

    AppManagerInstaller* m = nullptr;
    engine::Container* m_container = nullptr;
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
