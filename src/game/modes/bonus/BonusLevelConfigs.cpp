#include "game/modes/bonus/BonusLevelConfigs.h"

#include "game/levels/LevelConfig.h"

using engine::ReadField;

void BonusLevelConfigs::Load(const engine::Json& j, engine::ConfigStore& store) {
    ReadField(j, "firstBonusAppearance", firstBonusAppearance);
    ReadField(j, "bonusLevelPeriod", bonusLevelPeriod);
    ReadField(j, "m_skipDelay", m_skipDelay);
    ReadField(j, "m_openDelay", m_openDelay);
    m_bonusLevels.clear();
    if (auto it = j.find("m_bonusLevels"); it != j.end() && it->is_array())
        m_bonusLevels = store.Inline<LevelSequence>(engine::Json{{"Levels", *it}})->Levels;
}
