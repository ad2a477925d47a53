#pragma once
// Every few levels a bonus level instead of the next one: whether one is due,
// which one, and the stored level number around it, so that the normal game
// goes on with the level after the one finished before the bonus.
#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Event.h"

class ConfigManager;
class EventManager;
class DataManager;
class BonusLevelConfigs;
namespace Level {
class ILevelConfig;
}

class BonusLevelManager : public engine::Trackable, public engine::Injectable {
public:
    ConfigManager* m_config = nullptr;
    EventManager* m_eventManager = nullptr;
    DataManager* m_data = nullptr;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();

    int BonusLevelPeriod() const;
    int FirstBonusAppearance() const;
    int BonusLevelsCount() const;

    // levelNum: the shown number of the level just finished. Answers no once after a bonus.
    bool ShouldUnlock(int levelNum);
    void OnBonusLevelUnlocked();
    void FinishBonusLevel();
    void FreezeBonus();
    // True once after a bonus level was left for the other mode unfinished.
    bool TakeFrozenBonus();

    bool BonusLevelDone() const { return bonusLevelDone; }
    // Forgets the answer-no-once left by a mode switch that was not a return to the
    // normal mode (the switch at start-up).
    void ClearDone() { bonusLevelDone = false; }
    int CurrentBonusIndex() const { return curentBonusIndex; }
    Level::ILevelConfig* CurrentBonusLevel() const { return currentBonusLevel; }

private:
    const BonusLevelConfigs* Settings() const;
    void OnBonusLevelStarted();
    void OnLineGood();

    bool bonusLevelDone = false;
    int curentBonusIndex = 0;
    Level::ILevelConfig* currentBonusLevel = nullptr;
    // The stored level number while the bonus is played: the next normal level.
    int levelDuringBonus = 0;
    // The level ShouldUnlock last said yes for: the stored level during the bonus.
    int dueLevel = -1;
    bool frozen = false;
};
