#pragma once
// The countdown of a running challenge: started when the mode is entered,
// paused from each good line until the next level is on the screen, and the
// best time saved on a win. Its routines run on "Challenge Mode Coroutines".
#include <memory>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Coroutine.h"
#include "engine/Event.h"
#include "game/core/CoroutineOwner.h"
#include "game/core/Routine.h"

class EventManager;
class ConfigManager;
class DataManager;

namespace Challenge {

class ChallengeModeManager : public engine::Trackable, public engine::Injectable {
public:
    static constexpr const char* RoutineOwnerName = "Challenge Mode Coroutines";

    EventManager* m_events = nullptr;
    DataManager* m_data = nullptr;
    ConfigManager* m_configs = nullptr;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();

    void OnChallengeEnter();
    void OnChallengeEnd();
    void OnTimerStart(float time);
    engine::Coroutine TimerCoroutine(float time);
    void Pause();
    void Unpause();
    void SaveBestTime();
    void OnLevelStarted();
    // After a good line, when the challenge advances by itself: hides the level after the delay.
    void ProgressLevels();

    CoroutineOwner* RoutineOwner() const { return routineOwner; }

private:
    engine::Coroutine AutoProgress(float delay);

    CoroutineOwner* routineOwner = nullptr;
    std::unique_ptr<Animations::Routine> timerRoutine;
};

} // namespace Challenge
