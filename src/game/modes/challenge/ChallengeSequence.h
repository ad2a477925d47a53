#pragma once
// One time challenge: the level number that unlocks it, its time, its levels in
// authored order and the package skin it gives.
#include <limits>
#include <memory>
#include <vector>

#include "engine/ConfigStore.h"

namespace Level {
class ILevelConfig;
class LevelConfigBase;
} // namespace Level

class ChallengeSequence {
public:
    int m_unlockLevel = -1;
    float m_time = std::numeric_limits<float>::infinity(); // seconds, before the remote coefficient
    std::vector<std::shared_ptr<Level::LevelConfigBase>> m_challengeLevels;
    int m_packageSkin = 0;

    // Seconds: m_time × gameplay_challenge_timecoef, rounded to a whole number, halves to even.
    float Time() const;
    int LevelCount() const { return static_cast<int>(m_challengeLevels.size()); }
    std::vector<Level::ILevelConfig*> Levels() const;
    int UnlockLevel() const { return m_unlockLevel; }
    int PackageSkin() const { return m_packageSkin; }

    // {"m_unlockLevel", "m_time", "m_packageSkin", "m_challengeLevels": [level entries as in a level sequence]}
    void VisitFields(engine::FieldVisitor& v);
};
