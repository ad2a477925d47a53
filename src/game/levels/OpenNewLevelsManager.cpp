/*
 * Decides whether a level number is due an offer of further levels, shows the offer screen and
 * records what was opened. OfferToOpenLevels creates the screen and listens for its refusal. A
 * refusal or a missing screen raises OnForkFinished, which LevelManager answers with the next
 * level, while OnNewLevelsLoaded stores the new count and removes the screen. Inject must precede
 * Init, which subscribes through the resolved EventManager.
 */
#include "game/levels/OpenNewLevelsManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/NewLevelsOffer.h"
#include "game/levels/OpenNewLevelsConfig.h"

void OpenNewLevelsManager::VisitFields(engine::FieldVisitor& v) {
    v("config", config)("eventManager", eventManager)("m_dataManager", m_dataManager);
    v("m_levelManager", m_levelManager);
}

void OpenNewLevelsManager::Init() {
    eventManager->OnNewLevelsOffered.Subscribe(this, &OpenNewLevelsManager::OfferToOpenLevels);
    eventManager->OnNewLevelsLoaded.Subscribe(this, &OpenNewLevelsManager::CompleteOpen);
    eventManager->OnNewLevelsLoaded.Subscribe(this, &OpenNewLevelsManager::DestroyPrefab);
}

const OpenNewLevelsConfig* OpenNewLevelsManager::Settings() const {
    return config ? config->m_openNewLevelsConfigs.get() : nullptr;
}

int OpenNewLevelsManager::OpenNewLevelsPeriod() const { return Settings() ? Settings()->openNewLevelsPeriod : 0; }

bool OpenNewLevelsManager::Allowed(int levelNumber) const {
    const auto* settings = Settings();
    if (!settings || !settings->m_allowed || ConfigManager::Remote().gameplay_buylevel == 0) return false;
    // OpenedLevels is a count of triggers, as CompleteOpen stores it, not a count of levels;
    // IsTrigger skips that many entries.
    return settings->IsTrigger(levelNumber, m_dataManager->OpenedLevels());
}

int OpenNewLevelsManager::LevelsCount(int levelNumber) const {
    const auto* settings = Settings();
    if (!settings) return 0;
    const int u = settings->TriggerIndex(levelNumber);
    if (u < 0) {
        engine::Log::Error("Level " + std::to_string(levelNumber) + " is no trigger level of the new-levels offer.");
        return 0;
    }
    if (u + 1 < settings->TriggersCount()) return settings->UnlocksCount(u);
    // The last trigger offers whatever remains of the sequence: 75 levels with the last trigger at
    // 60 give 15.
    const int total = m_levelManager ? m_levelManager->LevelCount() : config->LevelCount();
    return total - levelNumber;
}

void OpenNewLevelsManager::OfferToOpenLevels() {
    const auto* settings = Settings();
    auto screenTemplate = settings && !settings->offerToOpenUI.empty() ? engine::Template::Load(settings->offerToOpenUI)
                                                                      : nullptr;
    if (screenTemplate)
        openLevelsPrefab = screenTemplate->Instantiate(engine::Engine::Get().ActiveScene(), nullptr, container);
    openNewLevelsUiController = openLevelsPrefab ? openLevelsPrefab->GetComponentInChildren<NewLevelsOffer>() : nullptr;
    if (!openNewLevelsUiController) {
        // Without its screen the offer cannot be taken: go on with the next level.
        engine::Log::Error("The new-levels offer screen could not be created.");
        // Also removes a screen that was created but holds no NewLevelsOffer component.
        DestroyPrefab();
        eventManager->OnForkFinished.Raise();
        return;
    }
    openNewLevelsUiController->Declined.Subscribe(this, &OpenNewLevelsManager::OnOfferDeclined);
    openNewLevelsUiController->Init();
    openNewLevelsUiController->SetLevelsCount(LevelsCount(OfferedLevel()));
}

int OpenNewLevelsManager::OfferedLevel() const { return offeredLevel > 0 ? offeredLevel : m_dataManager->LevelShownNumber(); }

void OpenNewLevelsManager::CompleteOpen() {
    // Counted from the level instead of incremented, so a declined trigger is included later:
    // refusing at 20 and opening at 40 stores 2.
    if (const auto* settings = Settings()) m_dataManager->SetOpenedLevels(settings->CompletedOpens(OfferedLevel()));
    // Cleared only now, because OfferedLevel reads it in the line above; from here on the shown
    // level number applies again.
    offeredLevel = 0;
}

void OpenNewLevelsManager::OnOfferDeclined() {
    // Turned down: the game goes on as after any level, without the new levels counted as opened.
    DestroyPrefab();
    // The screen is gone before this event starts the load of the next level.
    eventManager->OnForkFinished.Raise();
}

void OpenNewLevelsManager::DestroyPrefab() {
    if (openLevelsPrefab) openLevelsPrefab->Destroy();
    // Clearing both pointers makes a further call harmless, for instance when OnNewLevelsLoaded
    // arrives with no screen open.
    openLevelsPrefab = nullptr;
    openNewLevelsUiController = nullptr;
}

void OpenNewLevelsManager::Inject(engine::Container& c) {
    config = c.Resolve<ConfigManager>();
    eventManager = c.Resolve<EventManager>();
    m_dataManager = c.Resolve<DataManager>();
    m_levelManager = c.Resolve<LevelManager>();
    container = &c;
}
