#pragma once
// Settings of the new-levels offer: the shown level numbers at which a further
// batch of levels is offered, in ascending order, and the offer screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/ConfigStore.h"

namespace Animations {
class AnimationConfig;
}

class OpenNewLevelsConfig {
public:
    int openNewLevelsPeriod = 0;     // copied by the after-level flow, not used
    std::string offerToOpenUI;       // template of the offer screen
    std::string m_buttonConfig;      // button settings of that screen (asset path)
    std::shared_ptr<Animations::AnimationConfig> m_progressAnimation; // the screen's progress bar
    bool m_allowed = true;
    std::vector<int> m_triggerLevels;

    int TriggersCount() const { return static_cast<int>(m_triggerLevels.size()); }
    // levelNumber is among the trigger levels after the first levelsUnlocked of them.
    bool IsTrigger(int levelNumber, int levelsUnlocked) const;
    // Levels unlocked by the offer at trigger unlockNumber; 0 (logged) outside the list.
    int UnlocksCount(int unlockNumber) const;
    // Position of levelNumber among the trigger levels, -1 when absent.
    int TriggerIndex(int levelNumber) const;
    // How many trigger levels are at or below levelNumber.
    int CompletedOpens(int levelNumber) const;

    void VisitFields(engine::FieldVisitor& v);
};
