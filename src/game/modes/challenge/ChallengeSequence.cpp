#include "game/modes/challenge/ChallengeSequence.h"

#include <cmath>

#include "game/core/ConfigManager.h"
#include "game/levels/LevelConfig.h"

float ChallengeSequence::Time() const {
    // In float, as the record holds both factors: 40 × 0.81 is 32.4 and 20 × 1.125 exactly 22.5.
    const float scaled = m_time * ConfigManager::Remote().gameplay_challenge_timecoef;
    if (!std::isfinite(scaled)) return scaled;
    float rounded = std::round(scaled); // halves away from zero…
    if (std::fabs(scaled - std::trunc(scaled)) == 0.5f) rounded = 2.f * std::round(scaled / 2.f); // …but to even here
    return rounded;
}

std::vector<Level::ILevelConfig*> ChallengeSequence::Levels() const {
    std::vector<Level::ILevelConfig*> levels;
    levels.reserve(m_challengeLevels.size());
    for (const auto& level : m_challengeLevels) levels.push_back(level.get());
    return levels;
}

void ChallengeSequence::VisitFields(engine::FieldVisitor& v) {
    v("m_unlockLevel", m_unlockLevel)("m_time", m_time)("m_packageSkin", m_packageSkin);
    m_challengeLevels.clear();
    // The entries are read exactly as the entries of a level sequence.
    if (const auto* levels = v.Custom("m_challengeLevels"); levels && levels->is_array() && v.Store())
        m_challengeLevels = v.Store()->Inline<LevelSequence>(engine::Json{{"Levels", *levels}}, v.Where())->Levels;
}
