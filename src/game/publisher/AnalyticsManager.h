#pragma once
// Reports normal-mode levels and every coin balance change to the SDK. For each
// level it measures the playing time without videos and time spent outside the
// application, counts judged lines and notes whether a hint was asked for.
#include <string>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Event.h"

class EventManager;
class DataManager;
class LevelManager;

class AnalyticsManager : public engine::Trackable, public engine::Injectable {
public:
    static constexpr const char* EVENT_NAME = "level_config";
    static constexpr const char* EVENT_COMPLETED = "completed";

    struct LevelConfigEvent {
        std::string event = EVENT_COMPLETED;
        int hints_count = 0;
        int attempts_count = 0;
        float duration = 0; // seconds

        // The four fields as keys in this order and nothing else.
        std::string ToJson() const;
    };

    EventManager* m_eventManager = nullptr;
    DataManager* m_dataManager = nullptr;
    // Not used by the reporting; set once the level manager asset exists.
    LevelManager* m_levelManager = nullptr;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();

    int Level() const { return level; }
    int AttemptsCount() const { return attemptsCount; }
    bool HintsInvoked() const { return hintsInvoked; }

private:
    void LevelStarted();
    void FailedLevel();
    void OnLineBad();
    void OnLineGood();
    void LevelFinished();
    void TrackLevelConfig();
    void TrackCoins(int diff);
    void OnVideoStarted();
    void OnVideoCompleted();
    void OnFocusGained();
    void OnFocusLost();
    static float Now();

    float levelStartTime = 0;
    float levelFinishedTime = 0;
    float videoStartTime = 0;
    float videoDuration = 0;
    float unfocusedStartTime = 0;
    float unfocusedDuration = 0;
    int levelDuration = 0;
    int level = 0;
    bool hintsInvoked = false;
    int attemptsCount = 0;
};
