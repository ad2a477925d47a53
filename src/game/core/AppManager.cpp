/*
 * Composes the game's managers and starts them. LoadingScene polls the SDK and loads the scene
 * "Game", where LoadGame calls AppManager::OnLoad; that composes the container through
 * ProjectContext, copies the application asset and runs Init. Composition loads or makes the
 * managers, binds them by type and only then injects them, so nearly all hold their references
 * before the first Init. The store, container, installer and app share one static context that
 * lasts until Reset.
 */
#include "game/core/AppManager.h"

#include <type_traits>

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
#include "game/levels/MaterialFix.h"
#include "game/levels/OpenNewLevelsManager.h"
#include "game/levels/RateUsManager.h"
#include "game/modes/bonus/BonusLevelManager.h"
#include "game/modes/bonus/BonusPacksManager.h"
#include "game/modes/challenge/ChallengeLevelManager.h"
#include "game/modes/challenge/ChallengeModeManager.h"
#include "game/modes/challenge/ChallengeUnlockManager.h"
#include "game/publisher/AnalyticsManager.h"
#include "game/publisher/ConnectionManager.h"
#include "game/publisher/TalloController.h"
#include "game/ui/UiManager.h"
#include "sdk/Tallo.h"

DRAWFIX_REGISTER_COMPONENT(LoadingScene);
DRAWFIX_REGISTER_COMPONENT(LoadGame);

namespace {

// The installer owns the managers, the container is given raw pointers to them, and the app keeps
// raw pointers to the installer and the container. The four therefore belong together and are
// dropped together.
struct Context {
    std::unique_ptr<engine::ConfigStore> store;
    std::unique_ptr<engine::Container> container;
    std::shared_ptr<AppManagerInstaller> installer;
    std::shared_ptr<AppManager> app;
};

// A function-local static is built on first use, so callers do not depend on the order of static
// initialisation across source files.
Context& Ctx() {
    static Context ctx;
    return ctx;
}

constexpr const char* kInstallerAsset = "config/AppManagerInstaller.json";
constexpr const char* kApplicationAsset = "config/Application.json";

} // namespace

// ---- Installer ----

void AppManagerInstaller::VisitFields(engine::FieldVisitor& v) {
    // A manager left null by this visit is made with its defaults in MakeMissing, before anything
    // is bound.
    v("m_eventManager", m_eventManager)("m_configManager", m_configManager)("m_dataManager", m_dataManager);
    v("m_levelManager", m_levelManager)("m_connectionManager", m_connectionManager);
    v("m_talloController", m_talloController)("m_analyticsManager", m_analyticsManager);
    v("m_uiManager", m_uiManager)("m_materialFix", m_materialFix);
    // The modes and the after-level flow: one whose asset cannot be read is left
    // out, and the game goes on without it.
    v("m_forkManager", m_forkManager, engine::IfReadable{});
    v("m_openNewLevelsManager", m_openNewLevelsManager, engine::IfReadable{});
    v("m_challengeModeManager", m_challengeModeManager, engine::IfReadable{});
    v("m_challengeLevelManager", m_challengeLevelManager, engine::IfReadable{});
    v("m_challengeUnlockManager", m_challengeUnlockManager, engine::IfReadable{});
    v("m_rateUsManager", m_rateUsManager, engine::IfReadable{});
    v("m_bonusLevelManager", m_bonusLevelManager, engine::IfReadable{});
    v("m_bonusPacksManager", m_bonusPacksManager, engine::IfReadable{});
}

namespace {

// A manager loaded from its asset is kept with its settings; only a null pointer is replaced.
template <typename T>
void MakeIfMissing(std::shared_ptr<T>& manager) {
    if (!manager) manager = std::make_shared<T>();
}

// Bound to its own type; one that has references is queued to take them.
template <typename T>
void Install(engine::Container& c, const std::shared_ptr<T>& manager) {
    // An optional manager may be null after a Core composition; it is then neither bound nor
    // queued.
    if (!manager) return;
    c.Bind<T>(manager.get());
    // Decided at compile time, so a manager type that does not derive from engine::Injectable
    // still compiles here. Queuing only records it; the references are taken in InjectQueued.
    if constexpr (std::is_base_of_v<engine::Injectable, T>) c.QueueForInjection(manager.get());
}

} // namespace

void AppManagerInstaller::MakeMissing(Parts parts) {
    MakeIfMissing(m_eventManager);
    MakeIfMissing(m_configManager);
    MakeIfMissing(m_dataManager);
    MakeIfMissing(m_levelManager);
    MakeIfMissing(m_connectionManager);
    MakeIfMissing(m_talloController);
    MakeIfMissing(m_analyticsManager);
    MakeIfMissing(m_uiManager);
    MakeIfMissing(m_materialFix);
    MakeIfMissing(m_vibrationManager);
    MakeIfMissing(m_soundManager);
    MakeIfMissing(m_effectManager);
    // With Parts::Core the eight managers below may stay null, which is why the start steps test
    // them before calling Init. The twelve above are used without a test.
    if (parts != Parts::Every) return;
    MakeIfMissing(m_forkManager);
    MakeIfMissing(m_openNewLevelsManager);
    MakeIfMissing(m_challengeModeManager);
    MakeIfMissing(m_challengeLevelManager);
    MakeIfMissing(m_challengeUnlockManager);
    MakeIfMissing(m_rateUsManager);
    MakeIfMissing(m_bonusLevelManager);
    MakeIfMissing(m_bonusPacksManager);
}

void AppManagerInstaller::InstallBindings(engine::Container& c) {
    c.Bind<AppManagerInstaller>(this);
    Install(c, m_eventManager);
    Install(c, m_levelManager);
    Install(c, m_configManager);
    Install(c, m_dataManager);
    Install(c, m_forkManager);
    Install(c, m_openNewLevelsManager);
    Install(c, m_challengeModeManager);
    Install(c, m_challengeLevelManager);
    Install(c, m_challengeUnlockManager);
    Install(c, m_connectionManager);
    Install(c, m_talloController);
    Install(c, m_analyticsManager);
    Install(c, m_rateUsManager);
    Install(c, m_bonusLevelManager);
    Install(c, m_bonusPacksManager);
    Install(c, m_uiManager);
    Install(c, m_materialFix);
    Install(c, m_vibrationManager);
    Install(c, m_soundManager);
    // The game's effects take the pooled effects of the scene, so they take their
    // references when they start (AppManager::StartEffects), not here.
    c.Bind<EffectManager>(m_effectManager.get());
    // Runs after the last Bind, so a manager's Inject can resolve a type that was bound later than
    // itself.
    c.InjectQueued();
}

// Made apart from the container, so assets can be read without composing the managers.
engine::ConfigStore& ProjectContext::Store() {
    auto& ctx = Ctx();
    if (!ctx.store) ctx.store = std::make_unique<engine::ConfigStore>();
    return *ctx.store;
}

// The parts count only on the call that composes. Later calls return the existing container
// whatever they ask for, until Reset clears it.
engine::Container& ProjectContext::Compose(AppManagerInstaller::Parts parts) {
    auto& ctx = Ctx();
    if (!ctx.container) {
        ctx.container = std::make_unique<engine::Container>();
        // An installer asset that cannot be read still composes the core managers, with defaults.
        ctx.installer = Store().Get<AppManagerInstaller>(kInstallerAsset);
        // Must precede InstallBindings, which skips null managers and so would leave a core
        // manager unbound.
        ctx.installer->MakeMissing(parts);
        ctx.installer->InstallBindings(*ctx.container);
    }
    return *ctx.container;
}

// Composes the core parts when nothing is composed yet. A caller that wants Parts::Every has to
// call Compose before anything reaches this.
engine::Container& ProjectContext::Container() { return Compose(AppManagerInstaller::Parts::Core); }

AppManagerInstaller& ProjectContext::Installer() {
    // Called for its effect: it makes sure the installer exists before it is dereferenced.
    Container();
    return *Ctx().installer;
}

// References obtained earlier from Store() or Container() dangle after this; the next use builds
// new ones.
void ProjectContext::Reset() { Ctx() = Context{}; }

// ---- Application ----

void AppManager::VisitFields(engine::FieldVisitor& v) {
    v("m_frameRate", m_frameRate);
    // The asset holds the template as a string, which is loaded here. An empty one leaves the
    // pointer null, and StartJudge then does nothing.
    std::string judge;
    v("m_gameManagerPrefab", judge);
    if (!judge.empty()) m_gameManagerPrefab = engine::Template::Load(judge);
}

AppManager* AppManager::OnLoad() {
    auto& container = ProjectContext::Container();
    // A copy of the authored asset, started over the installed managers.
    auto app = std::make_shared<AppManager>(*ProjectContext::Store().Get<AppManager>(kApplicationAsset));
    // This shared pointer keeps the app alive after the local one goes, so the raw pointer
    // returned below stays good until Reset or another OnLoad replaces it.
    Ctx().app = app;
    app->Init(ProjectContext::Installer(), container);
    return app.get();
}

void AppManager::Init(AppManagerInstaller& managers, engine::Container& container) {
    // Both pointers are set first because the start steps below read them.
    m = &managers;
    m_container = &container;
    ConfigureEngine();
    StartProgress();
    // Decoded on the worker while the screens are built.
    m->m_levelManager->StartFirstLevelLoad(m->m_dataManager.get());
    StartScreens();
    StartFeedback();
    StartLevels();
    StartJudge();
    StartChallenges();
    StartEffects();
    StartAfterLevelFlow();
    StartPublisher();
    StartBonusAndMaterials();
    // Raised last, so handlers subscribed during the steps above receive it.
    m->m_eventManager->OnGameStarted.Raise();
}

void AppManager::ConfigureEngine() {
    auto& engine = engine::Engine::Get();
    // The rate is 30 unless the application asset gives another.
    engine.SetTargetFrameRate(m_frameRate);
    engine.FocusChanged.Subscribe(this, &AppManager::OnFocusChanged);
    engine.Input().SetMultiTouch(false);
}

// The event bus, then the saved progress that raises on it.
void AppManager::StartProgress() {
    // The data manager subscribes to the bus in its own Init, so the bus has to be initialised
    // before it.
    m->m_eventManager->Init();
    // Started ahead of the remaining managers so that its handlers run before theirs, and they
    // read counts and flags that are already up to date.
    m->m_dataManager->Init();
}

void AppManager::StartScreens() { m->m_uiManager->Init(m->m_eventManager.get(), m->m_configManager.get()); }

// Haptics and sounds.
void AppManager::StartFeedback() {
    m->m_vibrationManager->Init(m->m_eventManager.get(), m->m_dataManager.get());
    m->m_soundManager->Init(m->m_eventManager.get(), m->m_dataManager.get(),
                            m->m_configManager->m_sounds.get());
}

void AppManager::StartLevels() {
    m->m_levelManager->Init(m->m_dataManager.get());
    if (m->m_rateUsManager) m->m_rateUsManager->Init();
}

// The judge lives in the scene, made from its template.
void AppManager::StartJudge() {
    // Without a template, or with a root that has no GameManager, gameManager stays null and the
    // remaining steps still run.
    if (!m_gameManagerPrefab) return;
    auto* judge = m_gameManagerPrefab->Instantiate(engine::Engine::Get().ActiveScene(), nullptr, m_container);
    gameManager = judge->GetComponent<GameManager>();
    if (gameManager) gameManager->Init();
}

void AppManager::StartChallenges() {
    // Each is tested on its own, since one challenge asset may be unreadable while the others
    // load.
    if (m->m_challengeModeManager) m->m_challengeModeManager->Init();
    if (m->m_challengeLevelManager) m->m_challengeLevelManager->Init();
    if (m->m_challengeUnlockManager) m->m_challengeUnlockManager->Init();
}

void AppManager::StartEffects() {
    // InstallBindings bound the effect manager but did not queue it, so it has no injected
    // references until this call, which must come before its Init.
    m_container->InjectInto(*m->m_effectManager);
    m->m_effectManager->Init(m->m_eventManager.get(), m->m_dataManager.get(),
                             m->m_configManager->m_effects.get());
}

// What follows a level: the fork between the next level and the offers, and the offer of new levels.
void AppManager::StartAfterLevelFlow() {
    if (m->m_forkManager) m->m_forkManager->Init();
    if (m->m_openNewLevelsManager) m->m_openNewLevelsManager->Init();
}

void AppManager::StartPublisher() {
    m->m_connectionManager->Init();
    m->m_talloController->Init();
    m->m_analyticsManager->Init();
}

// The material fix goes last: on a level's start it runs after every other handler.
void AppManager::StartBonusAndMaterials() {
    if (m->m_bonusLevelManager) m->m_bonusLevelManager->Init();
    m->m_materialFix->Init();
}

// Passes the engine's focus change on to the event bus, so managers can follow focus without
// subscribing to the engine.
void AppManager::OnFocusChanged(bool isFocused) {
    if (isFocused)
        m->m_eventManager->FocusGained.Raise();
    else
        m->m_eventManager->FocusLost.Raise();
}

// ---- Scenes ----

void LoadingScene::Update() {
    // Update runs again and again, so the handle stored by GotoGame doubles as a flag; without the
    // test each further update would start another load.
    if (Tallo::isInitialized() && !loading) GotoGame();
}

// Does not test loading itself, so each direct call starts a new load.
void LoadingScene::GotoGame() { loading = engine::Engine::Get().LoadSceneAsync("Game"); }

void LoadGame::Awake() {
    AppManager::OnLoad();
    // The app belongs to the project context, not to this object, so it outlives the removal.
    Object().Destroy();
}
