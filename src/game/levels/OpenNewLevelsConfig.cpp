/*
 * Answers, from the ascending list of trigger levels, whether an offer is due, how many levels it
 * opens and how many triggers have been reached.
 */
#include "game/levels/OpenNewLevelsConfig.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/core/AnimationConfig.h"

bool OpenNewLevelsConfig::IsTrigger(int levelNumber, int levelsUnlocked) const {
    // The clamp keeps the start iterator inside the list. With triggers 20, 40 and 60 and one
    // unlocked, 20 no longer matches but 40 does.
    const int skip = std::clamp(levelsUnlocked, 0, TriggersCount());
    return std::find(m_triggerLevels.begin() + skip, m_triggerLevels.end(), levelNumber) != m_triggerLevels.end();
}

int OpenNewLevelsConfig::UnlocksCount(int unlockNumber) const {
    // The last trigger has no successor to subtract from, so it is refused as well; with 20, 40
    // and 60, trigger 0 gives 40 - 20 = 20.
    if (unlockNumber < 0 || unlockNumber + 1 >= TriggersCount()) {
        engine::Log::Error("No batch of new levels after trigger " + std::to_string(unlockNumber) + ".");
        return 0;
    }
    return m_triggerLevels[static_cast<size_t>(unlockNumber + 1)] - m_triggerLevels[static_cast<size_t>(unlockNumber)];
}

int OpenNewLevelsConfig::TriggerIndex(int levelNumber) const {
    auto it = std::find(m_triggerLevels.begin(), m_triggerLevels.end(), levelNumber);
    return it == m_triggerLevels.end() ? -1 : static_cast<int>(it - m_triggerLevels.begin());
}

int OpenNewLevelsConfig::CompletedOpens(int levelNumber) const {
    return static_cast<int>(std::count_if(m_triggerLevels.begin(), m_triggerLevels.end(),
                                          [levelNumber](int trigger) { return trigger <= levelNumber; }));
}

void OpenNewLevelsConfig::VisitFields(engine::FieldVisitor& v) {
    v("openNewLevelsPeriod", openNewLevelsPeriod)("offerToOpenUI", offerToOpenUI);
    v("m_buttonConfig", m_buttonConfig)("m_progressAnimation", m_progressAnimation)("m_allowed", m_allowed);
    v("m_triggerLevels", m_triggerLevels);
}
