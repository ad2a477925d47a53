#pragma once
// Decides after a normal level whether it unlocks a time challenge, and selects
// the challenge it unlocks.
#include <optional>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Event.h"

class EventManager;
class ConfigManager;
class DataManager;

namespace Challenge {

class ChallengeUnlockManager : public engine::Trackable, public engine::Injectable {
public:
    EventManager* m_events = nullptr;
    ConfigManager* m_configs = nullptr;
    DataManager* m_data = nullptr;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();

    // Index of the first challenge of the current list unlocked at this level number.
    std::optional<int> FindChallenge(int levelNumber) const;
    // levelNumber: the shown number of the level just finished.
    bool ShouldUnlock(int levelNumber) const;
    void OnChallengeUnlocked();
};

} // namespace Challenge
