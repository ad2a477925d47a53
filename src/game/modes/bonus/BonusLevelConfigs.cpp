/*
 * Reads the bonus settings, wrapping the level list as a level sequence so that the sequence's own
 * loading builds the entries.
 */
#include "game/modes/bonus/BonusLevelConfigs.h"

#include "game/levels/LevelConfig.h"

void BonusLevelConfigs::VisitFields(engine::FieldVisitor& v) {
    v("firstBonusAppearance", firstBonusAppearance)("bonusLevelPeriod", bonusLevelPeriod);
    v("m_skipDelay", m_skipDelay)("m_openDelay", m_openDelay);
    // Emptied first, so the list stays empty when the entry is missing or is no array.
    m_bonusLevels.clear();
    if (const auto* levels = v.Custom("m_bonusLevels"); levels && levels->is_array() && v.Store())
        m_bonusLevels = v.Store()->Inline<LevelSequence>(engine::Json{{"Levels", *levels}}, v.Where())->Levels;
}
