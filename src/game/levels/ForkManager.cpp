#include "game/levels/ForkManager.h"

#include "engine/Resources.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/levels/LevelConfig.h"
#include "game/levels/OpenNewLevelsConfig.h"
#include "game/levels/OpenNewLevelsManager.h"
#include "game/levels/RateUsConfig.h"
#include "game/modes/bonus/BonusLevelManager.h"
#include "game/modes/bonus/BonusPacksManager.h"
#include "game/modes/challenge/ChallengeUnlockManager.h"
#include "game/publisher/AdManager.h"
#include "game/publisher/TalloController.h"

void ForkManager::VisitFields(engine::FieldVisitor& v) {
    v("eventManager", eventManager)("m_dataManager", m_dataManager)("m_configManager", m_configManager);
    v("adManager", adManager)("rateUsConfig", rateUsConfig)("m_bonusLevelManager", m_bonusLevelManager);
    v("openNewLevelsManager", openNewLevelsManager)("m_challengeUnlockManager", m_challengeUnlockManager);
    v("m_bonusPacksManager", m_bonusPacksManager)("m_talloController", m_talloController);
}

void ForkManager::Init() {
    // Copied for the record; no decision reads them.
    if (adManager) {
        adsLevels = adManager->AdsLevels();
        adsPeriod = adManager->AdsPeriod();
    }
    if (rateUsConfig) rateUsLevel = rateUsConfig->rateUsLevel;
    if (openNewLevelsManager) openLevelsPeriod = openNewLevelsManager->OpenNewLevelsPeriod();

    auto& normal = *eventManager->NormalGameEvents;
    normal.OnLevelFinished.Subscribe(this, &ForkManager::OnLevelFinished);
    normal.EnteredGameMode.Subscribe(this, &ForkManager::EnteredGameModeFork);
    normal.OnLevelStarted.Subscribe(this, &ForkManager::OnNormalLevelStarted);
    firstFork = true;
    debugOn = false;
    playedLevel = -1;
    eventManager->DebugShowRequested.Subscribe(this, &ForkManager::OnDebugShow);
    eventManager->DebugHideRequested.Subscribe(this, &ForkManager::OnDebugHide);
}

void ForkManager::OnNormalLevelStarted() {
    if (m_dataManager->IsBonusLevelNow) return; // a bonus level is no step of the sequence
    playedLevel = m_dataManager->CurrentLevel().levelNumber;
}

int ForkManager::FinishedLevelNumber() const { return playedLevel >= 0 ? playedLevel : m_dataManager->LevelNumber(); }

void ForkManager::OnLevelFinished() {
    auto& data = *m_dataManager;
    if (data.SkipInterstitial)
        data.SkipInterstitial = false;
    else if (m_talloController && !NextIsTutorial())
        m_talloController->ShowInterstitial(InterstitialPlacement); // nothing waits for it
    if (data.IsRestarting) {
        // A bought replay: the level manager loads NextLevelNumber, the replayed level.
        data.IsRestarting = false;
        eventManager->OnForkFinished.Raise();
        return;
    }
    LevelFinishedFork();
}

bool ForkManager::NextIsTutorial() const {
    // The interstitial opens while the next level comes in: a tutorial would play behind it.
    auto& data = *m_dataManager;
    if (data.RestartCount() >= 1 || !m_configManager) return false; // tutorials show on the first lap only
    auto* sequence = m_configManager->GetLevelSequence();
    int next = data.IsRestarting ? data.NextLevelNumber : FinishedLevelNumber() + 1;
    if (!sequence || next < 0 || next >= sequence->Count()) return false;
    auto* config = sequence->Levels[static_cast<size_t>(next)].get();
    return config && config->IsTutorial();
}

void ForkManager::StoreReachedLevel() {
    if (m_dataManager->LevelNumber() < FinishedLevelNumber() + 1) m_dataManager->SetLevelNumber(FinishedLevelNumber() + 1);
}

void ForkManager::LevelFinishedFork() {
    level = FinishedLevelNumber() + 1;
    // The level is won: from here on a kill resumes after it, whatever screen comes.
    StoreReachedLevel();
    if (m_challengeUnlockManager && m_challengeUnlockManager->ShouldUnlock(level) && m_configManager->CanChallenge()) {
        eventManager->ChallengeUnlocked.Raise();
    } else if (m_bonusLevelManager && m_bonusLevelManager->ShouldUnlock(level)) {
        eventManager->BonusLevelUnlocked.Raise();
    } else if (m_bonusPacksManager && m_bonusPacksManager->ShouldUnlock(level)) {
        eventManager->ShowPacks.Raise();
    } else if (openNewLevelsManager && openNewLevelsManager->Allowed(level)) {
        // The offer is about the level just finished (shown as `level`). One the game
        // died on is not made again: the next start goes on after the won level (made
        // at the start, it met screens not yet settled and left drawing blocked).
        openNewLevelsManager->SetOfferedLevel(level);
        m_dataManager->NextLevelNumber = level;
        eventManager->OnNewLevelsOffered.Raise();
    } else {
        eventManager->OnForkFinished.Raise();
    }
    ClearMemory();
}

void ForkManager::EnteredGameModeFork() {
    if (firstFork) {
        StartFork();
        return;
    }
    if (m_bonusLevelManager && m_bonusLevelManager->TakeFrozenBonus()) {
        // The bonus level left unfinished for the other mode, offered again.
        eventManager->BonusLevelUnlocked.Raise();
        return;
    }
    level = m_dataManager->LevelNumber() + 1;
    if (m_bonusLevelManager && m_bonusLevelManager->ShouldUnlock(level))
        eventManager->BonusLevelUnlocked.Raise();
    else
        eventManager->LoadFirstLevel.Raise();
}

void ForkManager::StartFork() {
    firstFork = false;
    // The mode switch at start-up is no return from another mode: its answer-no-once
    // would swallow the first bonus level of the run.
    if (m_bonusLevelManager) m_bonusLevelManager->ClearDone();
    eventManager->LoadFirstLevel.Raise();
}

void ForkManager::ClearMemory() { engine::Resources::UnloadUnused(); }

void ForkManager::Inject(engine::Container& c) {
    eventManager = c.Resolve<EventManager>();
    m_dataManager = c.Resolve<DataManager>();
    m_configManager = c.Resolve<ConfigManager>();
    m_bonusLevelManager = c.Resolve<BonusLevelManager>();
    openNewLevelsManager = c.Resolve<OpenNewLevelsManager>();
    m_challengeUnlockManager = c.Resolve<Challenge::ChallengeUnlockManager>();
    m_bonusPacksManager = c.Resolve<BonusPacksManager>();
    m_talloController = c.Resolve<TalloController>();
}
