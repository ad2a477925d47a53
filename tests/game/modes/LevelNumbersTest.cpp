// The stored level, the shown level and the level played next must agree after a
// challenge unlock and around a bonus level, whether or not the win screen stores
// the next level on the good line.
#include <gtest/gtest.h>

#include "tests/game/modes/ModesWorld.h"

using modes_test::World;

namespace {

struct LevelNumbers : ::testing::TestWithParam<bool> {
    World w;
    void SetUp() override {
        w.config.m_saveProgressOnLineGood = GetParam();
        World::Remote(World::AllOn());
    }
    void StartAt(int shown) {
        w.data.SetLevelNumber(shown - 1);
        w.Init();
        w.Enter();
        ASSERT_EQ(w.PlayedLevel(), shown - 1);
        w.trace.clear();
    }
    // Stored, shown and played all point at the level shown as `shown`.
    void ExpectPlaying(int shown) {
        EXPECT_FALSE(w.data.IsBonusLevelNow);
        EXPECT_EQ(w.PlayedLevel(), shown - 1);
        EXPECT_EQ(w.data.LevelNumber(), shown - 1);
        EXPECT_EQ(w.data.LevelShownNumber(), shown);
    }
    void LeaveBonusAndReturn(bool afterItsLine) {
        w.bonusSettings->firstBonusAppearance = 10;
        StartAt(10);
        w.PlayNormal();
        ASSERT_TRUE(w.BonusOnScreen());
        const int index = w.bonus.CurrentBonusIndex();
        if (afterItsLine) w.GoodLine();
        w.SwitchMode(GameMode::Challenge); // home, then the challenge menu
        EXPECT_FALSE(w.data.IsBonusLevelNow);
        EXPECT_EQ(w.data.LevelNumber(), 10); // past the level won before the bonus
        w.trace.clear();
        w.SwitchMode(GameMode::Normal);
        ASSERT_FALSE(w.trace.empty());
        EXPECT_EQ(w.trace.front(), "BonusLevelUnlocked");
        ASSERT_TRUE(w.BonusOnScreen());
        EXPECT_EQ(w.bonus.CurrentBonusIndex(), index);
        EXPECT_EQ(w.data.LevelNumber(), 10);
        w.GoodLine();
        w.FinishBonus();
        ExpectPlaying(11);
    }
};

} // namespace

TEST_P(LevelNumbers, ChallengeUnlockGoesOnWithTheNextLevel) {
    w.AddChallenge(10, 60, 3);
    StartAt(10);
    w.PlayNormal();
    ASSERT_TRUE(w.Saw("ChallengeUnlocked"));
    EXPECT_TRUE(w.Saw("ShowChallengeStart"));
    EXPECT_EQ(w.data.CurrentChallengeIndex(), 0);
    EXPECT_EQ(w.data.LevelNumber(), 10); // the level shown as 11 is next
    EXPECT_EQ(w.data.LevelShownNumber(), 11);
    w.SwitchMode(GameMode::Challenge);
    w.SwitchMode(GameMode::Normal);
    ExpectPlaying(11);
}

TEST_P(LevelNumbers, DecliningTheChallengeAlsoGoesOnWithTheNextLevel) {
    w.AddChallenge(10, 60, 3);
    StartAt(10);
    w.PlayNormal();
    w.SwitchMode(GameMode::Normal); // back from the start screen, then play from home
    ExpectPlaying(11);
}

TEST_P(LevelNumbers, BonusLevelGoesOnWithTheNextLevel) {
    w.bonusSettings->firstBonusAppearance = 10;
    StartAt(10);
    w.PlayNormal();
    ASSERT_TRUE(w.BonusOnScreen());
    EXPECT_EQ(w.data.LevelNumber(), 10);
    w.GoodLine(); // the bonus line
    EXPECT_EQ(w.data.LevelNumber(), 10);
    w.FinishBonus();
    ExpectPlaying(11);
    // …and the level after it as usual.
    w.PlayNormal();
    ExpectPlaying(12);
}

// After a bonus level the fork examines the level finished before it again, so a
// challenge due at the next number waits until that level has been played.
TEST_P(LevelNumbers, ChallengeDueRightAfterABonusLevelWaitsForItsLevel) {
    w.bonusSettings->firstBonusAppearance = 10;
    w.AddChallenge(11, 60, 3);
    StartAt(10);
    w.PlayNormal();
    w.GoodLine();
    w.FinishBonus();
    EXPECT_FALSE(w.Saw("ChallengeUnlocked"));
    ExpectPlaying(11);
    w.PlayNormal();
    ASSERT_TRUE(w.Saw("ChallengeUnlocked"));
    w.SwitchMode(GameMode::Challenge);
    w.SwitchMode(GameMode::Normal);
    ExpectPlaying(12);
}

TEST_P(LevelNumbers, ChallengeAndBonusAtTheSameLevel) {
    w.bonusSettings->firstBonusAppearance = 10;
    w.AddChallenge(10, 60, 3);
    StartAt(10);
    w.PlayNormal();
    EXPECT_TRUE(w.Saw("ChallengeUnlocked"));
    EXPECT_FALSE(w.Saw("BonusLevelUnlocked"));
    w.SwitchMode(GameMode::Challenge);
    w.SwitchMode(GameMode::Normal);
    ExpectPlaying(11);
}

TEST_P(LevelNumbers, LeavingInTheMiddleOfABonusOffersItAgainWithTheSameStoredLevel) { LeaveBonusAndReturn(false); }

TEST_P(LevelNumbers, LeavingAfterTheBonusLineOffersItAgainWithTheSameStoredLevel) { LeaveBonusAndReturn(true); }

// Every commit of the level after a won level is what a process killed right then
// would find: none may be that level or an earlier one, whatever screen follows.
TEST_P(LevelNumbers, NoCommitAfterAWinStoresTheWonLevelAgain) {
    struct Case {
        const char* name;
        void (*arrange)(World&);
        void (*after)(World&); // what the player does on the screen that follows
    };
    const Case cases[] = {
        {"challenge unlock", [](World& w) { w.AddChallenge(10, 60, 3); },
         [](World& w) {
             w.SwitchMode(GameMode::Challenge);
             w.SwitchMode(GameMode::Normal);
         }},
        {"bonus level", [](World& w) { w.bonusSettings->firstBonusAppearance = 10; },
         [](World& w) {
             w.GoodLine();
             w.FinishBonus();
         }},
        {"bonus level left for the challenges", [](World& w) { w.bonusSettings->firstBonusAppearance = 10; },
         [](World& w) {
             w.SwitchMode(GameMode::Challenge);
             w.SwitchMode(GameMode::Normal);
             w.GoodLine();
             w.FinishBonus();
         }},
        {"package screen", [](World& w) { w.packSettings->firstPacksAppearance = 10; }, [](World&) {}},
        {"new-levels offer",
         [](World&) {
             auto remote = World::AllOn();
             remote.gameplay_buylevel = 1;
             World::Remote(remote);
         },
         [](World&) {}},
    };
    for (const auto& c : cases) {
        World::Remote(World::AllOn());
        World fresh;
        fresh.config.m_saveProgressOnLineGood = GetParam();
        c.arrange(fresh);
        fresh.data.SetLevelNumber(9);
        fresh.Init();
        fresh.Enter();
        ASSERT_EQ(fresh.PlayedLevel(), 9) << c.name;
        std::vector<int> commits;
        fresh.prefs->SetWriteWatcher([&](std::string_view key) {
            if (key == DataManager::Level_Key) commits.push_back(fresh.data.LevelNumber());
        });
        fresh.GoodLine(); // the level shown as 10 is won
        fresh.Next();
        c.after(fresh);
        EXPECT_GE(fresh.data.LevelNumber(), 10) << c.name;
        for (int stored : commits) EXPECT_GE(stored, 10) << c.name;
        EXPECT_FALSE(commits.empty()) << c.name;
        fresh.prefs->SetWriteWatcher(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(SaveOnLineGood, LevelNumbers, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SavedOnLine" : "SavedOnLoad"; });
