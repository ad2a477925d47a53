/*
 * Builds the event bus and moves CurrentGameEvents between the per-mode sets. The normal set is
 * current from construction on, so the pointer is never null; once Init has subscribed,
 * OnGameLoaded switches to the configured default mode.
 */
#include "game/core/EventManager.h"

#include "game/core/ConfigManager.h"
#include "game/core/GameEvents.h"
#include "game/core/HeaderEvents.h"
#include "game/core/TimeChallengeEvents.h"

EventManager::EventManager()
    : NormalGameEvents(std::make_unique<GameEvents>()),
      ChallengeGameEvents(std::make_unique<GameEvents>()),
      ChallengeModeEvents(std::make_unique<TimeChallengeEvents>()),
      HeaderPanelEvents(std::make_unique<HeaderEvents>()) {
    CurrentGameEvents = NormalGameEvents.get();
}

// Defined here because the unique_ptr members need the complete event types to delete them.
EventManager::~EventManager() = default;

void EventManager::Init() { OnGameLoaded.Subscribe(this, &EventManager::OnGameLoadedSwitch); }

void EventManager::OnGameLoadedSwitch() {
    SwitchGameMode(m_config ? m_config->m_defaultGameMode : GameMode::Normal);
}

void EventManager::SwitchGameMode(GameMode mode) {
    StopDrawing.Raise();
    // Raised before the pointer moves, so the old mode's listeners hear the end and the new mode's
    // the start. Switching to the mode already in play raises both on the same set.
    CurrentGameEvents->EndedGameMode.Raise();
    if (mode == GameMode::Normal)
        CurrentGameEvents = NormalGameEvents.get();
    else if (mode == GameMode::Challenge)
        CurrentGameEvents = ChallengeGameEvents.get();
    CurrentGameEvents->EnteredGameMode.Raise();
}

void EventManager::FinishLevel() {
    // The current set is looked up again before each event: a handler may switch modes.
    CurrentGameEvents->BeforeLevelFinished.Raise();
    CurrentGameEvents->OnLevelFinished.Raise();
    CurrentGameEvents->AfterLevelFinished.Raise();
}

void EventManager::Inject(engine::Container& c) {
    m_config = c.Resolve<ConfigManager>();
}
