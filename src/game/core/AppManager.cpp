#include "game/core/AppManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/drawing/GameManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/SoundManager.h"
#include "game/effects/VibrationManager.h"
#include "game/levels/ForkManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/OpenNewLevelsManager.h"
#include "game/levels/RateUsManager.h"
#include "game/modes/bonus/BonusLevelManager.h"
#include "game/modes/challenge/ChallengeLevelManager.h"
#include "game/modes/challenge/ChallengeModeManager.h"
#include "game/modes/challenge/ChallengeUnlockManager.h"
#include "game/levels/MaterialFix.h"
#include "game/publisher/AnalyticsManager.h"
#include "game/publisher/ConnectionManager.h"
#include "game/publisher/TalloController.h"
#include "game/ui/UiManager.h"
#include "sdk/Tallo.h"

DRAWFIX_REGISTER_COMPONENT(LoadingScene);
DRAWFIX_REGISTER_COMPONENT(LoadGame);

namespace {

struct Context {
    std::unique_ptr<engine::ConfigStore> store;
    std::unique_ptr<engine::Container> container;
    std::shared_ptr<AppManagerInstaller> installer;
    std::shared_ptr<AppManager> app;
};

Context& Ctx() {
    static Context ctx;
    return ctx;
}

constexpr const char* kInstallerAsset = "config/AppManagerInstaller.json";
constexpr const char* kApplicationAsset = "config/Application.json";

} // namespace

// ---- Installer ----

void AppManagerInstaller::VisitFields(engine::FieldVisitor& v) {
    v("m_eventManager", m_eventManager)("m_configManager", m_configManager);
    if (!m_eventManager) m_eventManager = std::make_shared<EventManager>();
    if (!m_configManager) m_configManager = std::make_shared<ConfigManager>();
    v("m_dataManager", m_dataManager);
    if (!m_dataManager) m_dataManager = std::make_shared<DataManager>();
    if (!m_dataManager->eventManager) m_dataManager->eventManager = m_eventManager.get();
    if (!m_dataManager->configManager) m_dataManager->configManager = m_configManager.get();
    v("m_levelManager", m_levelManager);
    if (!m_levelManager) m_levelManager = std::make_shared<LevelManager>();
    if (!m_levelManager->m_events) m_levelManager->m_events = m_eventManager.get();
    if (!m_levelManager->m_configManager) m_levelManager->m_configManager = m_configManager.get();
    v("m_connectionManager", m_connectionManager);
    if (!m_connectionManager) m_connectionManager = std::make_shared<ConnectionManager>();
    if (!m_connectionManager->m_events) m_connectionManager->m_events = m_eventManager.get();
    v("m_talloController", m_talloController);
    if (!m_talloController) m_talloController = std::make_shared<TalloController>();
    if (!m_talloController->m_eventManager) m_talloController->m_eventManager = m_eventManager.get();
    if (!m_talloController->m_configs) m_talloController->m_configs = m_configManager.get();
    v("m_analyticsManager", m_analyticsManager);
    if (!m_analyticsManager) m_analyticsManager = std::make_shared<AnalyticsManager>();
    if (!m_analyticsManager->m_eventManager) m_analyticsManager->m_eventManager = m_eventManager.get();
    if (!m_analyticsManager->m_dataManager) m_analyticsManager->m_dataManager = m_dataManager.get();
    v("m_uiManager", m_uiManager);
    if (!m_uiManager) m_uiManager = std::make_shared<UiManager>();
    v("m_materialFix", m_materialFix);
    if (!m_materialFix) m_materialFix = std::make_shared<MaterialFix>();
    if (!m_materialFix->m_events) m_materialFix->m_events = m_eventManager.get();
    if (!m_materialFix->m_data) m_materialFix->m_data = m_dataManager.get();
    // The modes and the after-level flow name their references in their own assets;
    // one whose asset cannot be read is left out, and the game goes on without it.
    v("m_forkManager", m_forkManager, engine::IfReadable{});
    v("m_openNewLevelsManager", m_openNewLevelsManager, engine::IfReadable{});
    v("m_challengeModeManager", m_challengeModeManager, engine::IfReadable{});
    v("m_challengeLevelManager", m_challengeLevelManager, engine::IfReadable{});
    v("m_challengeUnlockManager", m_challengeUnlockManager, engine::IfReadable{});
    v("m_rateUsManager", m_rateUsManager, engine::IfReadable{});
    v("m_bonusLevelManager", m_bonusLevelManager, engine::IfReadable{});
    // When the asset is loaded, the event bus reads the configuration for its default mode.
    m_eventManager->m_config = m_configManager.get();
}

void AppManagerInstaller::InstallBindings(engine::Container& c) {
    c.Bind<AppManagerInstaller>(this);
    // In the order of Managers: bind each to its own type, then queue it for injection.
    c.Bind<EventManager>(m_eventManager.get());
    c.Bind<LevelManager>(m_levelManager.get());
    m_levelManager->container = &c;
    c.Bind<ConfigManager>(m_configManager.get());
    c.Bind<DataManager>(m_dataManager.get());
    if (m_forkManager) c.Bind<ForkManager>(m_forkManager.get());
    if (m_openNewLevelsManager) {
        c.Bind<OpenNewLevelsManager>(m_openNewLevelsManager.get());
        m_openNewLevelsManager->container = &c;
    }
    if (m_challengeModeManager) c.Bind<Challenge::ChallengeModeManager>(m_challengeModeManager.get());
    if (m_challengeLevelManager) {
        c.Bind<Challenge::ChallengeLevelManager>(m_challengeLevelManager.get());
        m_challengeLevelManager->container = &c;
    }
    if (m_challengeUnlockManager) c.Bind<Challenge::ChallengeUnlockManager>(m_challengeUnlockManager.get());
    c.Bind<ConnectionManager>(m_connectionManager.get());
    c.Bind<TalloController>(m_talloController.get());
    c.Bind<AnalyticsManager>(m_analyticsManager.get());
    if (m_rateUsManager) c.Bind<RateUsManager>(m_rateUsManager.get());
    if (m_bonusLevelManager) c.Bind<BonusLevelManager>(m_bonusLevelManager.get());
    c.Bind<UiManager>(m_uiManager.get());
    c.QueueForInjection(m_uiManager.get());
    c.Bind<MaterialFix>(m_materialFix.get());
    c.InjectQueued();
}

engine::ConfigStore& ProjectContext::Store() {
    auto& ctx = Ctx();
    if (!ctx.store) ctx.store = std::make_unique<engine::ConfigStore>();
    return *ctx.store;
}

engine::Container& ProjectContext::Container() {
    auto& ctx = Ctx();
    if (!ctx.container) {
        ctx.container = std::make_unique<engine::Container>();
        ctx.installer = Store().Get<AppManagerInstaller>(kInstallerAsset);
        // An installer asset that cannot be read still composes the core managers, with defaults.
        if (!ctx.installer->m_eventManager) Store().Fill(*ctx.installer, engine::Json::object());
        ctx.installer->InstallBindings(*ctx.container);
    }
    return *ctx.container;
}

AppManagerInstaller& ProjectContext::Installer() {
    Container();
    return *Ctx().installer;
}

void ProjectContext::Reset() { Ctx() = Context{}; }

// ---- Application ----

void AppManager::VisitFields(engine::FieldVisitor& v) {
    v("m_frameRate", m_frameRate);
    std::string judge;
    v("m_gameManagerPrefab", judge);
    if (!judge.empty()) m_gameManagerPrefab = engine::Template::Load(judge);
}

AppManager* AppManager::OnLoad() {
    auto& container = ProjectContext::Container();
    // A copy of the authored asset, with the managers filled in from the container.
    auto app = std::make_shared<AppManager>(*ProjectContext::Store().Get<AppManager>(kApplicationAsset));
    app->m_container = &container;
    app->m_eventManager = container.Resolve<EventManager>();
    app->m_configManager = container.Resolve<ConfigManager>();
    app->m_dataManager = container.Resolve<DataManager>();
    app->m_levelManager = container.Resolve<LevelManager>();
    app->m_materialFix = container.Resolve<MaterialFix>();
    app->m_connectionManager = container.Resolve<ConnectionManager>();
    app->m_talloController = container.Resolve<TalloController>();
    app->m_analyticsManager = container.Resolve<AnalyticsManager>();
    app->m_forkManager = container.Resolve<ForkManager>();
    app->m_openNewLevelsManager = container.Resolve<OpenNewLevelsManager>();
    app->m_challengeModeManager = container.Resolve<Challenge::ChallengeModeManager>();
    app->m_challengeLevelManager = container.Resolve<Challenge::ChallengeLevelManager>();
    app->m_challengeUnlockManager = container.Resolve<Challenge::ChallengeUnlockManager>();
    app->m_rateUsManager = container.Resolve<RateUsManager>();
    app->m_bonusLevelManager = container.Resolve<BonusLevelManager>();
    Ctx().app = app;
    app->Init();
    return app.get();
}

void AppManager::Init() {
    auto& engine = engine::Engine::Get();
    engine.SetTargetFrameRate(m_frameRate);                               // 1
    engine.FocusChanged.Subscribe(this, &AppManager::OnFocusChanged);     // 2
    engine.Input().SetMultiTouch(false);                                  // 3
    m_eventManager->Init();                                               // 4
    m_dataManager->Init();                                                // 5
    uiManager = std::make_shared<UiManager>();                            // 6
    if (m_container) m_container->InjectInto(*uiManager);
    uiManager->Init(m_eventManager, m_configManager);
    vibrationManager = std::make_shared<VibrationManager>();              // 7
    vibrationManager->Init(m_eventManager, m_dataManager);
    soundManager = std::make_shared<SoundManager>();                      // 8
    soundManager->Init(m_eventManager, m_dataManager, m_configManager->m_sounds.get());
    levelManager = m_levelManager;                                         // 9
    levelManager->Init(m_dataManager);
    if (m_rateUsManager) m_rateUsManager->Init();                        // 10
    if (m_gameManagerPrefab) {                                            // 11
        auto* judge = m_gameManagerPrefab->Instantiate(engine.ActiveScene(), nullptr, m_container);
        gameManager = judge->GetComponent<GameManager>();
        if (gameManager) gameManager->Init();
    }
    if (m_challengeModeManager) m_challengeModeManager->Init();          // 12
    if (m_challengeLevelManager) m_challengeLevelManager->Init();        // 12
    if (m_challengeUnlockManager) m_challengeUnlockManager->Init();      // 12
    effectManager = std::make_shared<EffectManager>();                    // 13
    if (m_container) m_container->InjectInto(*effectManager);
    effectManager->Init(m_eventManager, m_dataManager, m_configManager->m_effects.get());
    if (m_forkManager) m_forkManager->Init();                            // 14
    if (m_openNewLevelsManager) m_openNewLevelsManager->Init();          // 14
    m_connectionManager->Init();                                          // 14
    m_talloController->Init();                                            // 14
    m_analyticsManager->Init();                                           // 14
    if (m_bonusLevelManager) m_bonusLevelManager->Init();                // 14
    m_materialFix->Init();                                                // 14, last
    // 15 the addressable anchor load
    m_eventManager->OnGameStarted.Raise();                                // 16
}

void AppManager::OnFocusChanged(bool isFocused) {
    if (isFocused)
        m_eventManager->FocusGained.Raise();
    else
        m_eventManager->FocusLost.Raise();
}

// ---- Scenes ----

void LoadingScene::Update() {
    if (Tallo::isInitialized() && !loading) GotoGame();
}

void LoadingScene::GotoGame() { loading = engine::Engine::Get().LoadSceneAsync("Game"); }

void LoadGame::Awake() {
    AppManager::OnLoad();
    Object().Destroy();
}
