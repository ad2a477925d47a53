#include "game/modes/challenge/ChallengeSequence.h"

#include <cmath>

#include "game/core/ConfigManager.h"
#include "game/levels/LevelConfig.h"

using engine::ReadField;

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

void ChallengeSequence::Load(const engine::Json& j, engine::ConfigStore& store) {
    ReadField(j, "m_unlockLevel", m_unlockLevel);
    ReadField(j, "m_time", m_time);
    ReadField(j, "m_packageSkin", m_packageSkin);
    m_challengeLevels.clear();
    if (auto it = j.find("m_challengeLevels"); it != j.end() && it->is_array()) {
        // The entries are read exactly as the entries of a level sequence.
        m_challengeLevels = store.Inline<LevelSequence>(engine::Json{{"Levels", *it}})->Levels;
    }
}
