#pragma once
// Settings of the bonus levels: when they come and which there are.
#include <memory>
#include <vector>

#include "engine/ConfigStore.h"

namespace Level {
class LevelConfigBase;
}

class BonusLevelConfigs {
public:
    int firstBonusAppearance = 0; // a level number: stored level + 1 after a normal level
    int bonusLevelPeriod = 0;
    int m_skipDelay = 0;    // seconds before the bonus screen offers to skip the gift
    float m_openDelay = 0;  // seconds between the bonus line and the gift buttons
    std::vector<std::shared_ptr<Level::LevelConfigBase>> m_bonusLevels;

    int BonusLevelCount() const { return static_cast<int>(m_bonusLevels.size()); }

    // "m_bonusLevels": level entries as in a level sequence.
    void VisitFields(engine::FieldVisitor& v);
};
