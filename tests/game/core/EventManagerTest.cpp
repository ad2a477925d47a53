/*
 * Checks the order in which an EventManager raises its events when the mode switches or a level
 * finishes, and what its challenge timer raises. The fixture subscribes one recorder to
 * StopDrawing and to both event sets, so a test drives the manager and compares the log with an
 * expected sequence. CurrentGameEvents points at one of the two sets and decides whether entries
 * carry the prefix N or C; tests set it directly or through SwitchGameMode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/core/TimeChallengeEvents.h"

namespace {

// Records which events of which set were raised, in order.
struct Recorder : engine::Trackable {
    std::vector<std::string> log;
    void Watch(engine::Event<>& e, std::string name) {
        // The name is captured by value because the handler runs long after the argument is gone.
        e.Subscribe(*this, [this, name] { log.push_back(name); });
    }
    void WatchSet(EventManager::GameEvents& set, const std::string& prefix) {
        Watch(set.EnteredGameMode, prefix + ".Entered");
        Watch(set.EndedGameMode, prefix + ".Ended");
        Watch(set.BeforeLevelFinished, prefix + ".Before");
        Watch(set.OnLevelFinished, prefix + ".Finished");
        Watch(set.AfterLevelFinished, prefix + ".After");
    }
};

struct Fixture : ::testing::Test {
    ConfigManager config;
    EventManager events;
    // Declared after events, so it is destroyed first, while the events it subscribed to still
    // exist.
    Recorder rec;
    void SetUp() override {
        events.m_config = &config;
        rec.Watch(events.StopDrawing, "StopDrawing");
        rec.WatchSet(*events.NormalGameEvents, "N");
        rec.WatchSet(*events.ChallengeGameEvents, "C");
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(Fixture, FirstGameLoadedSwitchesToTheDefaultModeThroughAllFourSteps) {
    events.Init();
    events.OnGameLoaded.Raise();
    // Three entries stand for four steps: moving CurrentGameEvents between Ended and Entered
    // raises nothing.
    EXPECT_EQ(rec.log, (Log{"StopDrawing", "N.Ended", "N.Entered"}));
    EXPECT_EQ(events.CurrentGameEvents, events.NormalGameEvents.get());
}

TEST_F(Fixture, SwitchGameModeCases) {
    struct Case {
        GameMode from, to;
        Log expected;
        bool challengeAfter;
    } cases[] = {
        {GameMode::Normal, GameMode::Challenge, {"StopDrawing", "N.Ended", "C.Entered"}, true},
        {GameMode::Challenge, GameMode::Normal, {"StopDrawing", "C.Ended", "N.Entered"}, false},
        {GameMode::Challenge, GameMode::Challenge, {"StopDrawing", "C.Ended", "C.Entered"}, true},
        // Neither mode: the current set stays, all steps still run on it.
        {GameMode::Normal, static_cast<GameMode>(7), {"StopDrawing", "N.Ended", "N.Entered"}, false},
    };
    for (const auto& c : cases) {
        // Assigning the pointer raises no event, so the log holds only what the switch under test
        // raised.
        events.CurrentGameEvents =
            c.from == GameMode::Normal ? events.NormalGameEvents.get() : events.ChallengeGameEvents.get();
        rec.log.clear();
        events.SwitchGameMode(c.to);
        EXPECT_EQ(rec.log, c.expected);
        EXPECT_EQ(events.CurrentGameEvents == events.ChallengeGameEvents.get(), c.challengeAfter);
    }
}

TEST_F(Fixture, FinishLevelLooksUpTheCurrentSetBeforeEachEvent) {
    events.CurrentGameEvents = events.ChallengeGameEvents.get();
    events.FinishLevel();
    EXPECT_EQ(rec.log, (Log{"C.Before", "C.Finished", "C.After"}));

    // A handler that leaves the mode during the first event moves the rest to the new set.
    rec.log.clear();
    events.ChallengeGameEvents->BeforeLevelFinished.Subscribe(rec, [&] {
        events.CurrentGameEvents = events.NormalGameEvents.get();
    });
    events.FinishLevel();
    EXPECT_EQ(rec.log, (Log{"C.Before", "N.Finished", "N.After"}));
}

TEST_F(Fixture, UpdateTimerRaisesTimeoutAtZeroAndBelowOnEveryCall) {
    std::vector<float> updates;
    int timeouts = 0;
    auto& timer = *events.ChallengeModeEvents;
    timer.TimerUpdated().Subscribe(rec, [&](float t) { updates.push_back(t); });
    timer.Timeout().Subscribe(rec, [&] { ++timeouts; });
    timer.UpdateTimer(0.01f);
    EXPECT_EQ(timeouts, 0);
    timer.UpdateTimer(0.f);
    EXPECT_EQ(timeouts, 1);
    // Nothing latches after the first timeout: a caller that keeps updating gets one more each
    // time, and subscribers see the raw -1, not a value clamped to 0.
    timer.UpdateTimer(-1.f);
    EXPECT_EQ(timeouts, 2);
    EXPECT_EQ(updates, (std::vector<float>{0.01f, 0.f, -1.f}));
}

TEST_F(Fixture, SubscriberBoundToTheNormalSetMissesChallengeRaises) {
    int pen = 0;
    // The pointer is read once, so the subscription stays with the normal set when
    // CurrentGameEvents moves on.
    auto* bound = events.CurrentGameEvents; // normal while subscribing
    bound->OnPenChange.Subscribe(rec, [&](engine::Vec2) { ++pen; });
    events.SwitchGameMode(GameMode::Challenge);
    events.CurrentGameEvents->OnPenChange.Raise({1, 2});
    EXPECT_EQ(pen, 0);
    int entered = 0;
    events.NormalGameEvents->EnteredGameMode.Subscribe(rec, [&] { ++entered; });
    // The mode is already Challenge here, so this switch raises Ended and Entered on the challenge
    // set alone.
    events.SwitchGameMode(GameMode::Challenge);
    EXPECT_EQ(entered, 0);
}
