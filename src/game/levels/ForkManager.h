#pragma once
// Decides what follows a finished normal level: an interstitial request, then one
// of a challenge unlock, a bonus level, the package screen, the new-levels offer
// or the next level; and what follows a return to the normal mode.
//
// The number examined is the shown number of the normal level just finished,
// whether or not the win screen already stored the next level on the good line.
// Before any branch the level after the finished one is stored (never a lower
// one), so a kill on a later screen cannot send the player back to a level won.
#include <vector>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Event.h"

class EventManager;
class DataManager;
class ConfigManager;
class AdManager;
class RateUsConfig;
class BonusLevelManager;
class OpenNewLevelsManager;
class BonusPacksManager;
class TalloController;
namespace Challenge {
class ChallengeUnlockManager;
}

class ForkManager : public engine::Trackable, public engine::Injectable {
public:
    static constexpr const char* InterstitialPlacement = "ad_interstitial_complete";

    EventManager* eventManager = nullptr;
    DataManager* m_dataManager = nullptr;
    ConfigManager* m_configManager = nullptr;
    AdManager* adManager = nullptr;
    RateUsConfig* rateUsConfig = nullptr;
    BonusLevelManager* m_bonusLevelManager = nullptr;
    OpenNewLevelsManager* openNewLevelsManager = nullptr;
    Challenge::ChallengeUnlockManager* m_challengeUnlockManager = nullptr;
    BonusPacksManager* m_bonusPacksManager = nullptr;
    TalloController* m_talloController = nullptr;
    std::vector<int> adsLevels;
    int adsPeriod = 0;
    int bonusLevelPeriod = 0;
    int openLevelsPeriod = 0;
    int rateUsLevel = 0;
    bool debugOn = false;
    int level = 0;         // the level number examined by the last fork
    bool firstFork = true; // the normal mode has not been entered yet in this run

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();

    void OnLevelFinished();
    void LevelFinishedFork();
    void EnteredGameModeFork();
    void StartFork();
    void ClearMemory();

    // Zero-based number of the normal level played last (not counting bonus levels).
    int FinishedLevelNumber() const;

private:
    void OnNormalLevelStarted();
    // Stores the level after the finished one unless a later one is stored.
    void StoreReachedLevel();
    bool NextIsTutorial() const;
    void OnDebugShow() { debugOn = true; }
    void OnDebugHide() { debugOn = false; }

    int playedLevel = -1; // -1: no normal level started in this run
};
