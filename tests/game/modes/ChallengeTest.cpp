#include <gtest/gtest.h>

#include <cmath>

#include "engine/Random.h"
#include "game/core/GameEvents.h"
#include "game/core/TimeChallengeEvents.h"
#include "tests/game/modes/ModesWorld.h"

using modes_test::World;

namespace {

struct ChallengeRun : ::testing::Test {
    World w;
    int timeouts = 0, wins = 0, loads = 0;
    double startedAt = 0; // game time when the level on the screen started

    void SetUp() override {
        World::Remote(World::AllOn());
        w.events.ChallengeModeEvents->Timeout().Subscribe(w.owner, [this] { ++timeouts; });
        w.events.ChallengeModeEvents->Won().Subscribe(w.owner, [this] { ++wins; });
        w.events.LevelLoadStarted.Subscribe(w.owner, [this](auto) { ++loads; });
        w.events.ChallengeGameEvents->OnLevelStarted.Subscribe(w.owner,
                                                               [this] { startedAt = w.engine.Time().GameTime(); });
    }
    // Selects the challenge, enters the mode and waits for its first level.
    void Start(int index) {
        w.data.SetCurrentChallengeIndex(index);
        loads = 0;
        w.SwitchMode(GameMode::Challenge);
    }
    // Solves the level on the screen when it has been there `seconds`, then lets
    // `between` seconds pass on the win screen before moving on.
    void Solve(double seconds, double between = 2.0) {
        w.engine.RunSeconds(seconds - (w.engine.Time().GameTime() - startedAt));
        w.GoodLine();
        w.engine.RunSeconds(between);
        w.HideAndFinish();
    }
    const std::vector<Level::ILevelConfig*>& Order() { return w.challengeLevels.PlayOrder(); }
};

} // namespace

TEST(ChallengeTime, ScaledByTheRemoteCoefficientAndRoundedHalfToEven) {
    struct Case {
        float time, coef, expected;
    } cases[] = {
        {40, 0.8f, 32}, {40, 0.81f, 32}, {20, 1.125f, 22}, {40, 1.5f, 60}, {23, 1.5f, 34}, {25, 1.5f, 38}, {30, 1.f, 30},
    };
    GameWorld world; // the remote switches set here go with it
    for (const auto& c : cases) {
        TalloGameConfig remote;
        remote.gameplay_challenge_timecoef = c.coef;
        World::Remote(remote);
        ChallengeSequence challenge;
        challenge.m_time = c.time;
        EXPECT_EQ(challenge.Time(), c.expected) << c.time << " x " << c.coef;
    }
    ChallengeSequence unset;
    EXPECT_TRUE(std::isinf(unset.Time()));
}

TEST_F(ChallengeRun, TimeBetweenLevelsIsNotCountedAndTheBestTimeIsTheSumOfTheLevels) {
    w.AddChallenge(6, 60, 3);
    w.Init();
    w.Enter();
    Start(0);
    ASSERT_FALSE(w.data.CurrentLevel().IsEmpty());
    Solve(10);
    Solve(8);
    Solve(12);
    EXPECT_EQ(wins, 1);
    const float best = w.data.GetChallengeBestScore(0);
    EXPECT_NEAR(best, 30.f, 6.5 / 30); // and the frames the first level took to load
    EXPECT_TRUE(w.data.IsTimerPaused());
    // The timer stays where the win left it.
    w.engine.RunSeconds(5);
    EXPECT_NEAR(w.data.ChallengeTimer(), 60.f - best, 1e-3);
}

TEST_F(ChallengeRun, SlowerWinKeepsTheBestTimeAndAFasterOneReplacesIt) {
    w.AddChallenge(6, 60, 1);
    w.Init();
    w.Enter();
    Start(0);
    Solve(20);
    const float first = w.data.GetChallengeBestScore(0);
    EXPECT_NEAR(first, 20.f, 0.2f); // the first win always stores
    w.SwitchMode(GameMode::Normal);
    Start(0);
    Solve(25);
    EXPECT_EQ(w.data.GetChallengeBestScore(0), first);
    w.SwitchMode(GameMode::Normal);
    Start(0);
    Solve(5);
    EXPECT_NEAR(w.data.GetChallengeBestScore(0), 5.f, 0.2f);
    EXPECT_EQ(wins, 3);
}

TEST_F(ChallengeRun, AuthoredOrderUntilWonOnceThenShuffledAtEverySelection) {
    w.AddChallenge(6, 60, 5);
    w.AddChallenge(12, 60, 5);
    w.Init();
    const auto authored = w.challenges->m_levels[0].Levels();
    engine::Random::Seed(7);
    for (int i = 0; i < 5; ++i) {
        w.data.SetCurrentChallengeIndex(1);
        w.data.SetCurrentChallengeIndex(0);
        EXPECT_EQ(Order(), authored);
    }
    w.data.SetChallengeBestScore(0, 41.f);
    int reordered = 0;
    for (int i = 0; i < 5; ++i) {
        w.data.SetCurrentChallengeIndex(0);
        auto order = Order();
        std::vector<Level::ILevelConfig*> sorted = order, expected = authored;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected); // the same levels
        if (order != authored) ++reordered;
    }
    EXPECT_GE(reordered, 3);
    // The other challenge was never won: still in order.
    w.data.SetCurrentChallengeIndex(1);
    EXPECT_EQ(Order(), w.challenges->m_levels[1].Levels());
}

TEST_F(ChallengeRun, LevelsArePlayedInTheOrderOfTheSelection) {
    w.AddChallenge(6, 60, 3);
    w.Init();
    w.Enter();
    Start(0);
    const auto order = Order();
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(w.data.CurrentLevel().config, order[i]) << i;
        EXPECT_EQ(w.data.CurrentLevel().levelNumber, 0);
        Solve(1);
    }
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(w.data.ChallengeCompletedImages(), 3);
}

TEST_F(ChallengeRun, TimeoutIsRaisedOnceAndNoFurtherLevelIsLoaded) {
    w.AddChallenge(6, 30, 5);
    w.Init();
    w.Enter();
    Start(0);
    Solve(5);
    Solve(5);
    const int loadsBefore = loads;
    w.engine.RunSeconds(25); // the third level runs out of time
    EXPECT_EQ(timeouts, 1);
    EXPECT_LE(w.data.ChallengeTimer(), 0.f);
    w.engine.RunSeconds(3);
    EXPECT_EQ(timeouts, 1);
    Solve(1); // solved after all
    EXPECT_EQ(loads, loadsBefore);
    EXPECT_EQ(w.data.ChallengeCompletedImages(), 3);
    EXPECT_EQ(wins, 0);
    EXPECT_TRUE(std::isnan(w.data.GetChallengeBestScore(0)));
}

// Solving the last level after the time is up is still a lost run.
TEST_F(ChallengeRun, LastLevelSolvedAfterTheTimeoutIsNoWin) {
    w.AddChallenge(6, 10, 2);
    w.Init();
    w.Enter();
    Start(0);
    Solve(4);
    w.engine.RunSeconds(8);
    EXPECT_EQ(timeouts, 1);
    Solve(1);
    EXPECT_EQ(wins, 0);
    EXPECT_TRUE(std::isnan(w.data.GetChallengeBestScore(0)));
}

TEST_F(ChallengeRun, AutoProgressHidesTheSolvedLevelAfterTheDelayWhileInTheMode) {
    w.AddChallenge(6, 60, 3);
    w.challenges->m_autoProgressDelay = 1.0f;
    w.config.m_isChallengeAutoProgress = true;
    int hides = 0;
    w.events.ChallengeGameEvents->OnHideLevel.Subscribe(w.owner, [&] { ++hides; });
    w.Init();
    w.Enter();
    Start(0);
    w.GoodLine();
    w.engine.RunSeconds(0.9);
    EXPECT_EQ(hides, 0);
    w.engine.RunSeconds(0.2);
    EXPECT_EQ(hides, 1);
    // Left before the delay is over: nothing is hidden in the normal mode.
    w.GoodLine();
    w.SwitchMode(GameMode::Normal);
    w.engine.RunSeconds(2);
    EXPECT_EQ(hides, 1);
}

TEST_F(ChallengeRun, LeavingTheModeStopsTheTimerAndRemovesTheLevel) {
    w.AddChallenge(6, 60, 3);
    w.Init();
    w.Enter();
    Start(0);
    w.engine.RunSeconds(3);
    w.SwitchMode(GameMode::Normal);
    const float left = w.data.ChallengeTimer();
    w.engine.RunSeconds(3);
    EXPECT_EQ(w.data.ChallengeTimer(), left);
    EXPECT_EQ(w.data.CurrentLevel().levelNumber, w.data.LevelNumber()); // the normal level is back
}

TEST(ChallengeUnlock, HiddenAndOnlyFirstSwitches) {
    World w;
    w.AddChallenge(10, 60, 3);
    w.AddChallenge(20, 60, 3);
    w.Init();
    struct Case {
        int hide, onlyFirst, opened, level;
        bool expected;
    } cases[] = {
        {1, 0, 0, 10, false}, // hidden by default
        {0, 0, 0, 10, true},  {0, 0, 0, 11, false}, {0, 0, 1, 20, true},
        {0, 1, 0, 10, true},  {0, 1, 1, 20, false}, // only the first one ever
    };
    for (const auto& c : cases) {
        TalloGameConfig remote;
        remote.gameplay_challenge_hide = c.hide;
        remote.gameplay_onlyFirstChallengeMode = c.onlyFirst;
        World::Remote(remote);
        w.data.SetOpenedChallengesNum(c.opened);
        EXPECT_EQ(w.challengeUnlock.ShouldUnlock(c.level), c.expected)
            << c.hide << c.onlyFirst << c.opened << " level " << c.level;
    }
    // The menu still reports every challenge whose level has been passed.
    w.data.SetLevelNumber(25);
    EXPECT_TRUE(w.data.IsChallengeUnlocked(0));
    EXPECT_TRUE(w.data.IsChallengeUnlocked(1));
}

TEST(ChallengeUnlock, OfferedOnlyForTheFirstChallengeEverUnlocked) {
    World w;
    w.AddChallenge(3, 60, 3);
    w.AddChallenge(5, 60, 3);
    World::Remote(World::AllOn());
    w.data.SetLevelNumber(2);
    w.Init();
    w.Enter();
    w.PlayNormal(); // shown 3: the first challenge
    EXPECT_EQ(w.data.CurrentChallengeIndex(), 0);
    w.SwitchMode(GameMode::Normal);
    w.PlayNormal(); // shown 4
    w.PlayNormal(); // shown 5: the second
    EXPECT_EQ(w.data.CurrentChallengeIndex(), 1);
    EXPECT_EQ(std::count(w.trace.begin(), w.trace.end(), "ShowChallengeStart"), 2);
    EXPECT_EQ(std::count(w.trace.begin(), w.trace.end(), "OfferedChallenge"), 1);
    EXPECT_EQ(w.data.OpenedChallengesNum(), 2);
}
