/*
 * Turns game events into SDK reports. A level start resets the counters and time marks, and the
 * line, hint, video and focus handlers then update them. The first hint reports a failure, while a
 * good line reports the completion followed by a JSON record built from the same state. Coin
 * changes are reported independently of levels.
 */
#include "game/publisher/AnalyticsManager.h"

#include <cmath>

#include "engine/DecimalText.h"
#include "engine/Engine.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/levels/LevelManager.h"
#include "game/core/GameEvents.h"
#include "sdk/Tallo.h"

using engine::ShortestDecimal;

// ordered_json keeps the keys in insertion order, so the order of these assignments is the order
// of the output.
std::string AnalyticsManager::LevelConfigEvent::ToJson() const {
    nlohmann::ordered_json j;
    j["event"] = event;
    j["hints_count"] = hints_count;
    j["attempts_count"] = attempts_count;
    j["duration"] = ShortestDecimal(duration);
    return j.dump();
}

void AnalyticsManager::VisitFields(engine::FieldVisitor& v) {
    v("m_eventManager", m_eventManager)("m_dataManager", m_dataManager);
}

void AnalyticsManager::Init() {
    auto& e = *m_eventManager;
    auto& normal = *e.NormalGameEvents;
    normal.OnLevelStarted.Subscribe(this, &AnalyticsManager::LevelStarted);
    normal.OnHintClicked.Subscribe(this, &AnalyticsManager::FailedLevel);
    normal.OnLineBad.Subscribe(this, &AnalyticsManager::OnLineBad);
    normal.OnLineGood.Subscribe(this, &AnalyticsManager::OnLineGood);
    e.OnCoinsUpdatedDiff.Subscribe(this, &AnalyticsManager::TrackCoins);
    e.VideoStarted.Subscribe(this, &AnalyticsManager::OnVideoStarted);
    e.VideoCompleted.Subscribe(this, &AnalyticsManager::OnVideoCompleted);
    e.FocusGained.Subscribe(this, &AnalyticsManager::OnFocusGained);
    e.FocusLost.Subscribe(this, &AnalyticsManager::OnFocusLost);
}

float AnalyticsManager::Now() { return static_cast<float>(engine::Engine::Get().Time().UnscaledTime()); }

void AnalyticsManager::LevelStarted() {
    attemptsCount = 0;
    hintsInvoked = false;
    // A stored number of 4 is reported as 5. The copy gives the later reports of this level the
    // same number as its start.
    level = m_dataManager->LevelNumber() + 1;
    float now = Now();
    // Resetting the video and focus marks too means that an interval begun before this level
    // counts only from the level's start.
    levelStartTime = videoStartTime = unfocusedStartTime = now;
    videoDuration = unfocusedDuration = 0;
    Tallo::trackLevelStarted(level);
}

void AnalyticsManager::OnLineBad() { ++attemptsCount; }

// The good line is counted before the report, so two bad lines and a good one give 3 attempts.
void AnalyticsManager::OnLineGood() {
    ++attemptsCount;
    LevelFinished();
}

void AnalyticsManager::LevelFinished() {
    float now = Now();
    levelFinishedTime = now;
    levelDuration = static_cast<int>(std::trunc(now - levelStartTime));
    Tallo::trackLevelCompleted(level, levelDuration);
    TrackLevelConfig();
}

// Unlike the whole seconds sent with the completion, this duration keeps its fraction and leaves
// out videos and lost focus: 40.7 seconds with 5 of video and 10 unfocused give 25.7 here, but 40
// there.
void AnalyticsManager::TrackLevelConfig() {
    LevelConfigEvent record;
    record.hints_count = hintsInvoked ? 1 : 0;
    record.attempts_count = attemptsCount;
    record.duration = (levelFinishedTime - levelStartTime) - videoDuration - unfocusedDuration;
    Tallo::trackEvent(EVENT_NAME, record.ToJson());
}

// Only the first hint of a level is reported. The level can still be completed afterwards, and its
// record then carries a hints_count of 1.
void AnalyticsManager::FailedLevel() {
    if (hintsInvoked) return;
    float now = Now();
    levelFinishedTime = now;
    levelDuration = static_cast<int>(std::trunc(now - levelStartTime));
    Tallo::trackLevelFailed(level, levelDuration);
    hintsInvoked = true;
}

// Losses keep their negative sign; a difference of 0 goes out as income.
void AnalyticsManager::TrackCoins(int diff) {
    int total = m_dataManager->Coins();
    if (diff < 0)
        Tallo::trackSoftOutcome(diff, total);
    else
        Tallo::trackSoftIncome(diff, total);
}

void AnalyticsManager::OnVideoStarted() { videoStartTime = Now(); }
void AnalyticsManager::OnVideoCompleted() { videoDuration += Now() - videoStartTime; }
void AnalyticsManager::OnFocusGained() { unfocusedDuration += Now() - unfocusedStartTime; }
void AnalyticsManager::OnFocusLost() { unfocusedStartTime = Now(); }

void AnalyticsManager::Inject(engine::Container& c) {
    m_eventManager = c.Resolve<EventManager>();
    m_dataManager = c.Resolve<DataManager>();
    m_levelManager = c.Resolve<LevelManager>();
}
