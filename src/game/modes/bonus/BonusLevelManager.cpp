#include "game/modes/bonus/BonusLevelManager.h"

#include "engine/Log.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/levels/LevelConfig.h"
#include "game/modes/bonus/BonusLevelConfigs.h"
#include "game/modes/bonus/PeriodicRule.h"

void BonusLevelManager::VisitFields(engine::FieldVisitor& v) {
    v("m_config", m_config)("m_eventManager", m_eventManager)("m_data", m_data);
}

void BonusLevelManager::Init() {
    bonusLevelDone = false;
    m_eventManager->BonusLevelUnlocked.Subscribe(this, &BonusLevelManager::OnBonusLevelUnlocked);
    m_eventManager->BonusLevelStarted.Subscribe(this, &BonusLevelManager::OnBonusLevelStarted);
    m_eventManager->BonusLevelFinished.Subscribe(this, &BonusLevelManager::FinishBonusLevel);
    m_eventManager->NormalGameEvents->EndedGameMode.Subscribe(this, &BonusLevelManager::FreezeBonus);
    // After the win screen's handler, which may have stored the next level on the line.
    m_eventManager->NormalGameEvents->OnLineGood.Subscribe(this, &BonusLevelManager::OnLineGood);
}

const BonusLevelConfigs* BonusLevelManager::Settings() const {
    return m_config ? m_config->m_bonusLevelConfigs.get() : nullptr;
}

int BonusLevelManager::BonusLevelPeriod() const { return Settings() ? Settings()->bonusLevelPeriod : 0; }
int BonusLevelManager::FirstBonusAppearance() const { return Settings() ? Settings()->firstBonusAppearance : 0; }
int BonusLevelManager::BonusLevelsCount() const { return Settings() ? Settings()->BonusLevelCount() : 0; }

bool BonusLevelManager::ShouldUnlock(int levelNum) {
    if (bonusLevelDone) {
        bonusLevelDone = false;
        return false;
    }
    const bool due = QualifiesPeriodically(levelNum, FirstBonusAppearance(), BonusLevelPeriod()) &&
                     m_config->IsSoftCurrencyEnabled() && m_config->IsBonusLevelEnabled();
    if (due) dueLevel = levelNum;
    return due;
}

void BonusLevelManager::OnBonusLevelUnlocked() {
    const int count = BonusLevelsCount();
    const int period = BonusLevelPeriod();
    if (count <= 0 || period < 0) {
        // Nothing to play: go on with the normal game rather than stop here.
        engine::Log::Error("A bonus level is due but the bonus settings hold no bonus level or a negative period.");
        m_eventManager->OnForkFinished.Raise();
        return;
    }
    // Consecutive appearances walk through the bonus levels and start over after the last.
    const int level = dueLevel >= 0 ? dueLevel : m_data->LevelNumber() + 1;
    const int quotient = period == 0 ? 0 : level / period;
    curentBonusIndex = quotient % count;
    currentBonusLevel = Settings()->m_bonusLevels[static_cast<size_t>(curentBonusIndex)].get();

    m_data->IsBonusLevelNow = !m_data->IsBonusLevelNow;
    if (m_data->IsBonusLevelNow) {
        m_eventManager->LoadBonusLevel.Raise(currentBonusLevel);
        m_eventManager->BonusLevelStarted.Raise();
    } else {
        m_eventManager->BonusLevelFinished.Raise();
        m_eventManager->OnForkFinished.Raise();
    }
}

void BonusLevelManager::OnBonusLevelStarted() {
    // The next-level load of the after-level flow did not run: the stored level goes
    // past the finished one (the fork stored it already; never back).
    const int next = dueLevel >= 0 ? dueLevel : m_data->LevelNumber() + 1;
    if (m_data->LevelNumber() < next) m_data->SetLevelNumber(next);
    levelDuringBonus = m_data->LevelNumber();
}

void BonusLevelManager::OnLineGood() {
    // A bonus level is no step of the level sequence: when the win screen saves
    // progress on a good line, the bonus line must not advance the stored level.
    if (m_data->IsBonusLevelNow && m_data->LevelNumber() != levelDuringBonus) m_data->SetLevelNumber(levelDuringBonus);
}

void BonusLevelManager::FinishBonusLevel() {
    if (m_data->IsBonusLevelNow) {
        m_data->NextLevelNumber = m_data->LevelNumber();
        m_data->IsBonusLevelNow = false;
        bonusLevelDone = true;
        dueLevel = -1;
    } else {
        bonusLevelDone = false;
    }
}

void BonusLevelManager::FreezeBonus() {
    if (m_data->IsBonusLevelNow) {
        // Give the interrupted bonus back: re-entering the normal mode offers it again.
        // The stored level stays past the level won before it.
        frozen = true;
        m_data->IsBonusLevelNow = false;
        bonusLevelDone = false;
    } else {
        bonusLevelDone = true;
    }
}

bool BonusLevelManager::TakeFrozenBonus() {
    const bool was = frozen;
    frozen = false;
    return was;
}

void BonusLevelManager::Inject(engine::Container& c) {
    m_config = c.Resolve<ConfigManager>();
    m_eventManager = c.Resolve<EventManager>();
    m_data = c.Resolve<DataManager>();
}
