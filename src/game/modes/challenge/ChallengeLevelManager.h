#pragma once
// Supplies the levels of the running challenge: in authored order until the
// challenge has been won once, shuffled at every later selection; loads,
// preloads and destroys them, and declares the challenge won after the last.
#include <memory>
#include <vector>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Event.h"
#include "game/levels/LevelConfig.h"

class EventManager;
class DataManager;
class ChallengeSequence;

namespace Challenge {

class ChallengeLevelManager : public engine::Trackable, public engine::Injectable {
public:
    EventManager* m_events = nullptr;
    DataManager* m_data = nullptr;
    engine::Container* container = nullptr;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();

    int NextLevelIndex() const;
    void SetConfig(const ChallengeSequence* sequence);
    bool ShouldShuffleLevels() const;
    void OnChallengeStarted();
    void LoadNextLevel();
    // Starts the asynchronous load and returns at once.
    void Load(Level::ILevelConfig* config);
    void preloadNextLevel();
    void OnLineGood();
    void OnLevelFinished();
    void DestroyLevel();
    void StopSupplyingLevels();

    bool IsSupplyingLevels() const { return isSupplyingLevels; }
    // The selected challenge's levels in play order.
    const std::vector<Level::ILevelConfig*>& PlayOrder() const { return levelSequence; }

private:
    void OnLoaded(const LoadHandle& handle, Level::ILevelConfig* config);

    bool isSupplyingLevels = false;
    const ChallengeSequence* challengeLevel = nullptr;
    std::vector<Level::ILevelConfig*> levelSequence;
};

} // namespace Challenge
