/*
 * Decides whether the package screen is due, from the shared periodic rule and two switches of the
 * config manager. The settings are looked up on each call rather than kept, and missing ones count
 * as 0.
 */
#include "game/modes/bonus/BonusPacksManager.h"

#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/modes/bonus/BonusPacksConfig.h"
#include "game/modes/bonus/PeriodicRule.h"

void BonusPacksManager::VisitFields(engine::FieldVisitor& v) {
    v("m_config", m_config)("m_eventManager", m_eventManager)("m_data", m_data);
}

int BonusPacksManager::BonusPacksPeriod() const {
    return m_config && m_config->m_bonusPacksConfigs ? m_config->m_bonusPacksConfigs->bonusPacksPeriod : 0;
}

int BonusPacksManager::FirstPacksAppearance() const {
    return m_config && m_config->m_bonusPacksConfigs ? m_config->m_bonusPacksConfigs->firstPacksAppearance : 0;
}

bool BonusPacksManager::ShouldUnlock(int levelNum) const {
    // With a first appearance of 5 and a period of 4, levels 5, 9 and 13 qualify, provided both
    // switches are on.
    return QualifiesPeriodically(levelNum, FirstPacksAppearance(), BonusPacksPeriod()) &&
           m_config->IsSoftCurrencyEnabled() && m_config->IsBonusLevelEnabled();
}

void BonusPacksManager::Inject(engine::Container& c) {
    m_config = c.Resolve<ConfigManager>();
    m_eventManager = c.Resolve<EventManager>();
    m_data = c.Resolve<DataManager>();
}
