/*
 * Pins down how DataManager keeps progress, coins, switches and challenge state between the game
 * and the preference store. Many tests write through a setter and look into the store, or plant a
 * stored value and read it through a getter, so both directions are covered. Others raise events
 * on the shared EventManager and check what the manager did with them, which needs Init to have
 * run first, while plain getters and setters work without it. Remote switches can be replaced in
 * the middle of a test, and the next read must follow them. The last test leaves the fixture and
 * goes through the real start-up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/core/AppManager.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/economy/CoinsConfig.h"
#include "game/core/GameEvents.h"
#include "game/core/TimeChallengeEvents.h"
#include "game/levels/LevelConfig.h"
#include "game/modes/challenge/ChallengeConfig.h"
#include "sdk/Tallo.h"
#include "tests/game/GameWorld.h"

namespace {

// Not 0, so a balance taken from the config can be told from one that was lost or zeroed.
constexpr int kStartingCoins = 150;

// A fresh, empty store per test.
struct Progress : ::testing::Test, GameWorld {
    // Passed to Subscribe as the owner of the lambda handlers, which have no object of their own.
    engine::Trackable owner;
    // Coin events as text in the order they were heard, so a single comparison checks order,
    // arguments and stored balance together.
    std::vector<std::string> seen;

    // Without a stored balance, Coins() falls back to m_startingCoins, so the config must be in
    // place before a test reads it.
    void SetUp() override {
        config.coinsConfig = std::make_shared<CoinsConfig>();
        config.coinsConfig->m_startingCoins = kStartingCoins;
    }

    // Call this after the opening balance has been set; SetCoins calls made before it leave no
    // trace in seen.
    void RecordCoinEvents() {
        // The balance is read back while the event is running. The text "updated 150 125 stored
        // 125" can only appear if the new value was stored before the event went out.
        events.OnCoinsUpdated.Subscribe(owner, [this](int o, int n) {
            seen.push_back("updated " + std::to_string(o) + " " + std::to_string(n) + " stored " +
                           std::to_string(data.Coins()));
        });
        events.OnCoinsUpdatedDiff.Subscribe(owner, [this](int d) { seen.push_back("diff " + std::to_string(d)); });
        events.NotEnoughCoins.Subscribe(owner, [this] { seen.push_back("not enough"); });
    }
};

// Watches the private handler lists of the time-challenge events.
struct ChallengeWatcher : engine::Trackable {
    // Kept for comparison by address; the watcher does not look inside the sequences.
    std::vector<const ChallengeSequence*> selected;
    int imagesChanged = 0;
    void OnSelected(const ChallengeSequence* c) { selected.push_back(c); }
    void OnImagesChanged() { ++imagesChanged; }
};

} // namespace

// A getter must not save the default it returns. The loop at the end finds the keys still missing
// after all the reads, so a starting balance, for instance, keeps coming from the config until
// coins are really set.
TEST_F(Progress, FreshInstallHasTheDefaultsAndReadingWritesNothing) {
    EXPECT_EQ(data.LevelNumber(), 0);
    // LevelNumber counts from 0, while the shown and total numbers count from 1.
    EXPECT_EQ(data.LevelShownNumber(), 1);
    EXPECT_EQ(data.TotalLevelNumber(), 1);
    EXPECT_EQ(data.Coins(), kStartingCoins);
    EXPECT_TRUE(data.IsSoundOn());
    EXPECT_TRUE(data.IsMusicOn());
    EXPECT_TRUE(data.IsVibroOn());
    EXPECT_EQ(data.RestartCount(), 0);
    EXPECT_EQ(data.OpenedLevels(), 0);
    EXPECT_EQ(data.OpenedChallengesNum(), 0);
    EXPECT_EQ(data.SavedLevelSequenceLength(), 0);
    EXPECT_TRUE(data.CanDraw());
    for (int i : {0, 1, 2, 7, 12, 99}) {
        EXPECT_TRUE(data.HasFreeChallenge(i)) << i;
        EXPECT_TRUE(data.IsFreeChallenge(i)) << i;
        EXPECT_FALSE(data.IsCompleted(i)) << i;
        EXPECT_FALSE(data.IsChallengeCompleted(i)) << i;
        // NaN stands for "no time yet". It is unequal even to itself, so it has to be tested with
        // isnan and not with a comparison.
        EXPECT_TRUE(std::isnan(data.GetChallengeBestScore(i))) << i;
    }
    for (const char* key : {DataManager::Level_Key, DataManager::Coins_Key, DataManager::Sound_Key, "ChallengeIndex0"})
        EXPECT_FALSE(prefs->HasKey(key)) << key;
    EXPECT_EQ(engine::Log::Entries().size(), 0u);
}

// The setter is checked against the store, then the store is changed behind the manager's back and
// the getter must return the changed number. A cached copy would still return the old one.
TEST_F(Progress, EveryIntPropertyReadsAndWritesItsOwnKeyWithNoCache) {
    struct Case {
        const char* key;
        std::function<int()> get;
        std::function<void(int)> set;
    } cases[] = {
        {"Level", [&] { return data.LevelNumber(); }, [&](int v) { data.SetLevelNumber(v); }},
        {"OpenLevelsDone", [&] { return data.OpenedLevels(); }, [&](int v) { data.SetOpenedLevels(v); }},
        {"RestartCount", [&] { return data.RestartCount(); }, [&](int v) { data.SetRestartCount(v); }},
        {"TotalLevelCount", [&] { return data.SavedLevelSequenceLength(); },
         [&](int v) { data.SetSavedLevelSequenceLength(v); }},
        {"FirstChallengeOpened", [&] { return data.OpenedChallengesNum(); },
         [&](int v) { data.SetOpenedChallengesNum(v); }},
        {"Coins", [&] { return data.Coins(); }, [&](int v) { data.SetCoins(v); }},
    };
    // The rows write 11 to 16, a different number each, so a setter that hits another row's key
    // can be noticed.
    int value = 11;
    for (auto& c : cases) {
        c.set(value);
        EXPECT_EQ(prefs->GetInt(c.key, -1), value) << c.key; // written at once
        prefs->SetInt(c.key, value + 1000);
        EXPECT_EQ(c.get(), value + 1000) << c.key; // read anew, never cached
        ++value;
    }
    // Each wrote only its own key.
    EXPECT_EQ(prefs->GetInt("Level", -1), 1011);
    // The second row wrote 12 and the test then stored 1012. A later row writing to this key by
    // mistake would have replaced it.
    EXPECT_EQ(prefs->GetInt("OpenLevelsDone", -1), 1012);
}

TEST_F(Progress, SwitchesAreStoredAsOneAndZeroAndAnnouncedAfterTheWrite) {
    struct Case {
        const char* key;
        EventManager::Event<>& changed;
        std::function<bool()> get;
        std::function<void(bool)> set;
    } cases[] = {
        {"Sound", events.SoundStateChanged, [&] { return data.IsSoundOn(); }, [&](bool v) { data.SetIsSoundOn(v); }},
        {"Music", events.MusicStateChanged, [&] { return data.IsMusicOn(); }, [&](bool v) { data.SetIsMusicOn(v); }},
        {"Vibration", events.VibroStateChanged, [&] { return data.IsVibroOn(); },
         [&](bool v) { data.SetIsVibroOn(v); }},
    };
    for (auto& c : cases) {
        std::vector<bool> heard;
        // The handler asks the getter instead of noting the argument of the setter, so {false,
        // true} is heard only if the store already holds the new state when the event is raised.
        c.changed.Subscribe(owner, [&] { heard.push_back(c.get()); });
        c.set(false);
        EXPECT_EQ(prefs->GetInt(c.key, -1), 0) << c.key;
        c.set(true);
        EXPECT_EQ(prefs->GetInt(c.key, -1), 1) << c.key;
        EXPECT_EQ(heard, (std::vector<bool>{false, true})) << c.key;
        prefs->SetInt(c.key, 5); // anything but 0 is on
        EXPECT_TRUE(c.get()) << c.key;
        // The handler refers to heard, which ends with this pass of the loop, so it must be
        // removed before the event can be raised again.
        c.changed.Clear();
    }
}

// The total is the level number plus the restarts times the length of the sequence in use, plus 1:
// 3 + 2 * 5 + 1 = 14. The shown number leaves the laps out and stays at 3 + 1 = 4.
TEST_F(Progress, TotalLevelNumberCountsEveryLapOfTheCurrentSequence) {
    auto sequence = [](int count) {
        auto s = std::make_shared<LevelSequence>();
        s->Levels.resize(static_cast<size_t>(count));
        return s;
    };
    config.m_levelSequence = sequence(5);
    config.m_levelSequenceAlt = sequence(7);
    data.SetLevelNumber(3);
    data.SetRestartCount(2);
    EXPECT_EQ(data.TotalLevelNumber(), 3 + 2 * 5 + 1);
    EXPECT_EQ(data.LevelShownNumber(), 4);
    TalloGameConfig remote;
    // Switching to the sequence of 7 also revalues the laps already played, giving 3 + 2 * 7 + 1 =
    // 18, because only the number of restarts is stored and not the length each lap had.
    remote.gameplay_altSequence = 1;
    Tallo::SetGameConfigForTesting(remote);
    EXPECT_EQ(data.TotalLevelNumber(), 3 + 2 * 7 + 1);
}

// A negative balance is refused as a whole: the 40 stays in the store and neither of the two
// update events is raised.
TEST_F(Progress, NegativeCoinsAreRefusedWithOnlyNotEnoughCoins) {
    data.SetCoins(40);
    RecordCoinEvents();
    data.SetCoins(-1);
    // The difference between this value and the stored 40 does not fit in an int, so the refusal
    // must not rest on computing it.
    data.SetCoins(std::numeric_limits<int>::min());
    EXPECT_EQ(data.Coins(), 40);
    EXPECT_EQ(seen, (std::vector<std::string>{"not enough", "not enough"}));
    EXPECT_EQ(engine::Log::Entries().size(), 0u); // refusing is not an error
}

// The refusal must not save the starting balance as a side effect; the key stays absent and the
// config still supplies the value.
TEST_F(Progress, RefusedCoinsOnAFreshInstallStoreNothing) {
    data.SetCoins(-5);
    EXPECT_FALSE(prefs->HasKey("Coins"));
    EXPECT_EQ(data.Coins(), kStartingCoins);
}

// An accepted write raises two events, first the one with the old and new balance, then the one
// with the difference, which is new minus old: going from 150 to 125 gives -25.
TEST_F(Progress, CoinsAreStoredThenAnnouncedAsOldNewAndDifference) {
    RecordCoinEvents();
    data.SetCoins(kStartingCoins);  // the same value is still announced
    data.SetCoins(kStartingCoins - 25);
    data.SetCoins(0);               // zero is a balance, not a refusal
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "updated 150 150 stored 150", "diff 0",
                        "updated 150 125 stored 125", "diff -25",
                        "updated 125 0 stored 0", "diff -125",
                    }));
}

// A reward is stored the moment it is shown (the video ended), so a kill while it is
// on screen keeps it; the counter hears of it when it is collected. A package's
// coins are stored with the package and not again when the coins screen shows them.
TEST_F(Progress, RewardsAreStoredWhenShownAndAnnouncedWhenCollected) {
    // Rewards count only while this switch is on; the end of the test turns it off and sees them
    // dropped.
    TalloGameConfig remote;
    remote.gameplay_lamp = 1;
    Tallo::SetGameConfigForTesting(remote);
    // Subscribes the manager to the reward events raised below.
    data.Init();
    data.SetCoins(100);
    RecordCoinEvents();
    // The second argument of CoinsRewarded tells whether the coins are already in the store. With
    // false, 25 is added to the 100 at once and no coin event is raised.
    events.CoinsRewarded.Raise(25, false); // the video's coins on screen
    EXPECT_EQ(engine::PrefStore::Current().GetInt(DataManager::Coins_Key), 125);
    EXPECT_TRUE(seen.empty());
    // These coins are stored already, so collecting them only announces the step from 100 to 125
    // and leaves the balance alone.
    data.CollectReward(25);
    events.PackageRewarded.Raise(40, false); // a package won, opened a moment later
    EXPECT_EQ(engine::PrefStore::Current().GetInt(DataManager::Coins_Key), 165);
    // With true nothing is added: the 40 came in with the package, and the balance stays at 165.
    events.CoinsRewarded.Raise(40, true);
    EXPECT_EQ(data.Coins(), 165);
    data.CollectReward(40);
    // The two earlier collects have used up the 25 and the 40 that were waiting to be announced.
    // Nothing is left to cover this 10, so it is added now, from 165 to 175.
    data.CollectReward(10); // never banked (shown before this run): stored on collect
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "updated 100 125 stored 125", "diff 25",
                        "updated 125 165 stored 165", "diff 40",
                        "updated 165 175 stored 175", "diff 10",
                    }));

    remote.gameplay_lamp = 0; // no coin economy: nothing is given
    Tallo::SetGameConfigForTesting(remote);
    events.CoinsRewarded.Raise(30, false);
    // Neither reward may get through, so the balance stays at the 175 left by the last collect.
    events.PackageRewarded.Raise(30, true);
    EXPECT_EQ(data.Coins(), 175);
}

// Absurd stored values (a hand edit, damage) are read clamped with one warning per
// key: no sum made of them overflows, no reward is refused for ever, and a damaged
// sequence length does not reset the level.
TEST_F(Progress, AbsurdStoredValuesAreReadClampedWithOneWarning) {
    const struct {
        const char* key;
        int stored, read;
    } cases[] = {
        {DataManager::Coins_Key, std::numeric_limits<int>::max(), DataManager::kMaxCoins},
        {DataManager::Coins_Key, std::numeric_limits<int>::min(), 0},
        {DataManager::Level_Key, std::numeric_limits<int>::max(), DataManager::kMaxCount},
        {DataManager::Level_Key, -5, 0},
        {DataManager::FirstChallengeOpened_Key, std::numeric_limits<int>::max(), DataManager::kMaxCount},
        {DataManager::OpenedLevels_Key, -1, 0},
        {DataManager::RestartCount_Key, std::numeric_limits<int>::max(), DataManager::kMaxCount},
        {DataManager::SavedLength_Key, -5, 0},
    };
    for (const auto& c : cases) {
        // The coins and level keys appear in two rows each, and every row expects a warning of its
        // own. A new manager per row has not read, or warned about, anything yet.
        DataManager fresh;
        fresh.Inject(container);
        // Emptied here so that the expected single entry belongs to this row alone.
        engine::Log::Clear();
        engine::PrefStore::Current().SetInt(c.key, c.stored);
        // Finds the getter for the row's key. One side is made a std::string so that the text is
        // compared; two plain char pointers would be compared by address.
        const auto read = [&] {
            if (c.key == std::string(DataManager::Coins_Key)) return fresh.Coins();
            if (c.key == std::string(DataManager::Level_Key)) return fresh.LevelNumber();
            if (c.key == std::string(DataManager::FirstChallengeOpened_Key)) return fresh.OpenedChallengesNum();
            if (c.key == std::string(DataManager::OpenedLevels_Key)) return fresh.OpenedLevels();
            if (c.key == std::string(DataManager::RestartCount_Key)) return fresh.RestartCount();
            return fresh.SavedLevelSequenceLength();
        };
        EXPECT_EQ(read(), c.read) << c.key << " " << c.stored;
        // Reading again must give the same clamped value without a second warning, which the count
        // of 1 below confirms.
        EXPECT_EQ(read(), c.read) << c.key;
        EXPECT_EQ(engine::Log::Entries().size(), 1u) << c.key << " " << c.stored;
        EXPECT_TRUE(engine::Log::Contains(std::string("Preference '") + c.key + "' holds " + std::to_string(c.stored)));
        // Removes the absurd value so that it cannot cause a warning in a later row.
        engine::PrefStore::Current().SetInt(c.key, 0);
    }
    // The most negative balance let no price be paid and no reward be stored; now both work.
    engine::PrefStore::Current().SetInt(DataManager::Coins_Key, std::numeric_limits<int>::min());
    // The stored minimum is read as 0, so this sets 0 + 25. With the raw value the sum would still
    // be far below zero, and SetCoins would refuse it.
    data.SetCoins(data.Coins() + 25);
    EXPECT_EQ(data.Coins(), 25);
    engine::PrefStore::Current().SetInt(DataManager::Coins_Key, std::numeric_limits<int>::max());
    // The price is taken from the clamped kMaxCoins and the result is written back, so the store
    // holds an ordinary balance again.
    data.SetCoins(data.Coins() - 25);
    EXPECT_EQ(data.Coins(), DataManager::kMaxCoins - 25);
}

TEST_F(Progress, BlockCounterBlocksUntilEveryBlockIsUndone) {
    data.BlockDraw();
    data.BlockDraw();
    data.BlockDraw();
    // Blocks are counted, not just switched: three blocks and two unblocks leave 1, which still
    // forbids drawing, and only the third unblock brings it to 0. Callers whose blocks overlap
    // need not know of each other, but each must undo its own.
    data.UnblockDraw();
    data.UnblockDraw();
    EXPECT_FALSE(data.CanDraw());
    data.UnblockDraw();
    EXPECT_TRUE(data.CanDraw());
    EXPECT_EQ(engine::Log::Entries().size(), 0u);
}

// The counter is not held at 0, and drawing is allowed at 0 and below. After an unblock too many,
// the next block only pays back the -1, and it takes a second one to forbid drawing. The error is
// logged for the unblock that goes below 0, not for one that lands on it.
TEST_F(Progress, AnExtraUnblockIsLoggedAndLetsTheNextBlockPass) {
    const char* message = "Drawing was not blocked, yet is trying to unblock.";
    data.UnblockDraw(); // counter -1
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error, message), 1u);
    EXPECT_TRUE(data.CanDraw());
    data.BlockDraw(); // back to 0: still allowed
    EXPECT_TRUE(data.CanDraw());
    data.BlockDraw(); // 1
    EXPECT_FALSE(data.CanDraw());
    data.UnblockDraw();
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error, message), 1u); // that one was owed
    data.UnblockDraw(); // 0 → -1 again
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error, message), 2u);
}

// Both end types add one to the restart count, from 2 to 3. They differ in the level: EndlessGame
// keeps 37, ComingSoonScreen goes back to 0.
TEST_F(Progress, RestartGameByEndType) {
    struct Case {
        EndType configured;
        int levelAfter;
    } cases[] = {{EndType::EndlessGame, 37}, {EndType::ComingSoonScreen, 0}};
    for (const auto& c : cases) {
        // With a bus per row, the raise below reaches this row's manager alone. The manager is
        // declared after the bus and so is destroyed before it.
        EventManager bus;
        DataManager d;
        d.eventManager = &bus;
        d.configManager = &config;
        config.m_endType = c.configured;
        d.Init();
        d.SetLevelNumber(37);
        d.SetRestartCount(2);
        bus.GameRestarted.Raise();
        EXPECT_EQ(d.LevelNumber(), c.levelAfter) << static_cast<int>(c.configured);
        EXPECT_EQ(d.RestartCount(), 3) << static_cast<int>(c.configured);
    }
}

// A value outside the enum leaves the rule in force as it was. After 7 the level stays at 12, as
// under EndlessGame; after -1 it still drops to 0, as under ComingSoonScreen. The final count of 2
// comes from the two direct RestartGame calls.
TEST_F(Progress, SetEndTypeSwitchesTheRestartRuleAndIgnoresUnknownValues) {
    config.m_endType = EndType::ComingSoonScreen;
    data.Init();
    data.SetEndType(EndType::EndlessGame);
    data.SetEndType(static_cast<EndType>(7)); // changes nothing
    data.SetLevelNumber(12);
    data.RestartGame();
    EXPECT_EQ(data.LevelNumber(), 12);
    data.SetEndType(EndType::ComingSoonScreen);
    data.SetEndType(static_cast<EndType>(-1));
    data.RestartGame();
    EXPECT_EQ(data.LevelNumber(), 0);
    EXPECT_EQ(data.RestartCount(), 2);
}

// One reason is enough to make a challenge free. The second row has none of them, and each row
// after it changes a single value, the best time or the switch, to make it free again.
TEST_F(Progress, IsFreeChallengeAsksFreeStartThenCompletionThenTheRemoteSwitch) {
    struct Case {
        bool freeStartUsed;
        float bestTime;
        int remoteFree;
        bool expected;
    } cases[] = {
        {false, NAN, 0, true},  // first start is free
        {true, NAN, 0, false},  // used and never won
        {true, 42.5f, 0, true}, // won once: free forever
        {true, NAN, 1, true},   // the switch frees every challenge
        {true, NAN, 7, true},   // any value but 0 is on
    };
    // Each row works on a challenge index of its own, so a free start used up or a time stored by
    // one row cannot affect the next.
    int index = 0;
    for (const auto& c : cases) {
        TalloGameConfig remote;
        remote.gameplay_freeChallenges = c.remoteFree;
        Tallo::SetGameConfigForTesting(remote);
        if (c.freeStartUsed) data.UseFreeChallenge(index);
        if (!std::isnan(c.bestTime)) data.SetChallengeBestScore(index, c.bestTime);
        EXPECT_EQ(data.IsFreeChallenge(index), c.expected) << "case " << index;
        ++index;
    }
}

TEST_F(Progress, ChallengeKeysAreTheNameFollowedByTheIndex) {
    data.SetChallengeBestScore(12, 33.25f);
    data.UseFreeChallenge(12);
    EXPECT_EQ(prefs->GetFloat("ChallengeBestTime12", -1), 33.25f);
    // The fallback of -1 tells a stored 0 from a missing key. Using the free start writes 0,
    // whereas a challenge without the key still has its free start.
    EXPECT_EQ(prefs->GetInt("ChallengeIndex12", -1), 0);
    // Neighbours sharing digits are separate challenges.
    for (int other : {1, 2, 21, 120}) {
        EXPECT_TRUE(data.HasFreeChallenge(other)) << other;
        EXPECT_FALSE(data.IsCompleted(other)) << other;
    }
    EXPECT_TRUE(data.IsCompleted(12));
    EXPECT_FALSE(data.HasFreeChallenge(12));
    EXPECT_EQ(data.GetChallengeBestScore(12), 33.25f);
}

// A challenge is unlocked once the level number reaches the m_unlockLevel of its entry. At level 4
// the list {4, 10} opens index 0 but not index 1. An index outside the list, on either side, gives
// false.
TEST_F(Progress, ChallengesUnlockAtTheirLevelInTheListInUse) {
    auto list = [](std::vector<int> unlockLevels) {
        auto c = std::make_shared<ChallengeConfig>();
        for (int level : unlockLevels) c->m_levels.emplace_back().m_unlockLevel = level;
        return c;
    };
    config.m_challenge = list({4, 10});
    config.m_challengeAlternative = list({2});
    data.SetLevelNumber(4);
    EXPECT_TRUE(data.IsChallengeUnlocked(0));  // at its level
    EXPECT_FALSE(data.IsChallengeUnlocked(1)); // not yet
    EXPECT_FALSE(data.IsChallengeUnlocked(2)); // no such challenge
    EXPECT_FALSE(data.IsChallengeUnlocked(-1));
    // Selecting does not require the challenge to be unlocked: index 1 asks for level 10 while the
    // player is at 4.
    data.SetCurrentChallengeIndex(1);
    ASSERT_NE(data.CurrentChallenge(), nullptr);
    EXPECT_EQ(data.CurrentChallenge()->m_unlockLevel, 10);

    TalloGameConfig remote;
    remote.gameplay_altSequence = 1; // the same indexes now address the other list
    Tallo::SetGameConfigForTesting(remote);
    data.SetLevelNumber(2);
    EXPECT_TRUE(data.IsChallengeUnlocked(0));
    EXPECT_FALSE(data.IsChallengeUnlocked(1));
    // The selected index is still 1, but the list now in use has a single entry, so there is no
    // current challenge. Code that asks for it must be ready for null, even after a valid
    // selection.
    EXPECT_EQ(data.CurrentChallenge(), nullptr);
}

// Completion is decided by the stored value and not by the presence of the key. Writing NaN over
// the 10 seconds keeps the key and takes the completion away.
TEST_F(Progress, AStoredNaNBestTimeMeansNotCompleted) {
    data.SetChallengeBestScore(3, 10.f);
    data.SetChallengeBestScore(3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(prefs->HasKey("ChallengeBestTime3"));
    EXPECT_TRUE(std::isnan(data.GetChallengeBestScore(3)));
    EXPECT_FALSE(data.IsCompleted(3));
}

TEST_F(Progress, AValueOfTheWrongTypeReadsAsTheDefaultAndIsLoggedOnce) {
    prefs->SetString("Coins", "lots");
    prefs->SetFloat("Level", 3.5f);
    // Not even a whole number is converted: an int under a key meant for a float is treated as the
    // wrong type, so this challenge does not count as completed.
    prefs->SetInt("ChallengeBestTime4", 20);
    // The text "0" does not mean off. It is the wrong type, so the sound falls back to its
    // default, which is on.
    prefs->SetString("Sound", "0");
    // Three rounds over four keys make twelve reads, yet the log must end up with four entries,
    // one for each damaged key.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(data.Coins(), kStartingCoins);
        EXPECT_EQ(data.LevelNumber(), 0);
        EXPECT_FALSE(data.IsCompleted(4));
        EXPECT_TRUE(data.IsSoundOn());
    }
    using engine::LogLevel;
    EXPECT_EQ(engine::Log::Count(LogLevel::Warning, "Preference 'Coins' holds a string, not an int; the default is used."), 1u);
    EXPECT_EQ(engine::Log::Count(LogLevel::Warning, "Preference 'Level' holds a float, not an int; the default is used."), 1u);
    EXPECT_EQ(engine::Log::Count(LogLevel::Warning,
                                 "Preference 'ChallengeBestTime4' holds an int, not a float; the default is used."),
              1u);
    EXPECT_EQ(engine::Log::Entries().size(), 4u);
    // A set of the right type mends it.
    data.SetCoins(9);
    EXPECT_EQ(data.Coins(), 9);
}

// Init does not give back a blank object. The checks down to IsDrawing cover what it resets; those
// from Mode onward cover values that must survive it, among them the selected challenge, its timer
// and the stored level.
TEST_F(Progress, InitResetsTheRunStateAndKeepsTheRest) {
    // Init drops this block although no UnblockDraw follows, as CanDraw shows afterwards.
    data.BlockDraw();
    data.SetChallengeCompletedImages(4);
    data.ReplayCount = 3;
    data.SetIsTimerPaused(true);
    data.IsBonusLevelNow = data.IsRestarting = data.SkipInterstitial = data.IsDrawing = true;
    data.Mode = GameMode::Challenge;
    data.NextLevelNumber = 8;
    data.LineRating = 2;
    data.CurrentPackageSkin = 5;
    data.OnDrawableArea = true;
    data.SetChallengeTimer(12.5f);
    data.SetCurrentChallengeIndex(2);
    data.SetLevelNumber(6);

    data.Init();
    EXPECT_TRUE(data.CanDraw());
    EXPECT_EQ(data.ChallengeCompletedImages(), 0);
    EXPECT_EQ(data.ReplayCount, 0);
    EXPECT_FALSE(data.IsTimerPaused());
    EXPECT_FALSE(data.IsBonusLevelNow);
    EXPECT_FALSE(data.IsRestarting);
    EXPECT_FALSE(data.SkipInterstitial);
    EXPECT_FALSE(data.IsDrawing);
    EXPECT_EQ(data.Mode, GameMode::Challenge);
    EXPECT_EQ(data.NextLevelNumber, 8);
    EXPECT_EQ(data.LineRating, 2);
    EXPECT_EQ(data.CurrentPackageSkin, 5);
    EXPECT_TRUE(data.OnDrawableArea);
    EXPECT_EQ(data.ChallengeTimer(), 12.5f);
    EXPECT_EQ(data.CurrentChallengeIndex(), 2);
    EXPECT_EQ(data.LevelNumber(), 6);
}

TEST_F(Progress, InitSubscribesAheadOfLaterManagers) {
    // This must come before the watchers subscribe. Handlers run in the order of subscription, so
    // the manager has dealt with an event by the time a watcher describes its state; the other way
    // round, the texts would show the state before the event.
    data.Init();
    // A manager initialised later sees the store already up to date on every event.
    std::vector<std::string> later;
    auto watch = [&](EventManager::Event<>& e, const char* name) {
        // name is copied because the parameter of watch is gone when an event is raised. The
        // objects captured by reference live until the end of the test.
        e.Subscribe(owner, [&, name] {
            later.push_back(std::string(name) + " mode=" + std::to_string(static_cast<int>(data.Mode)) +
                            " drawing=" + std::to_string(data.IsDrawing) +
                            " opened=" + std::to_string(data.OpenedChallengesNum()) +
                            " restarts=" + std::to_string(data.RestartCount()));
        });
    };
    watch(events.ChallengeGameEvents->EnteredGameMode, "challenge");
    watch(events.AllowDrawing, "allow");
    watch(events.ChallengeGameEvents->OnLineGood, "good");
    watch(events.ChallengeUnlocked, "unlocked");
    watch(events.NormalGameEvents->EnteredGameMode, "normal");
    watch(events.StopDrawing, "stop");
    watch(events.NormalGameEvents->OnLineGood, "good");
    watch(events.GameRestarted, "restarted");

    events.ChallengeGameEvents->EnteredGameMode.Raise();
    events.AllowDrawing.Raise();
    events.ChallengeGameEvents->OnLineGood.Raise();
    events.ChallengeUnlocked.Raise();
    events.NormalGameEvents->EnteredGameMode.Raise();
    events.AllowDrawing.Raise();
    events.StopDrawing.Raise();
    // Drawing was just stopped, so it is turned on again to give the following OnLineGood
    // something to turn off.
    events.AllowDrawing.Raise();
    events.NormalGameEvents->OnLineGood.Raise();
    // The opened count goes from 1 to 2 here in normal mode; the first unlock came in challenge
    // mode, so the count does not depend on the mode.
    events.ChallengeUnlocked.Raise();
    events.GameRestarted.Raise();
    EXPECT_EQ(later, (std::vector<std::string>{
                         "challenge mode=1 drawing=0 opened=0 restarts=0",
                         "allow mode=1 drawing=1 opened=0 restarts=0",
                         "good mode=1 drawing=0 opened=0 restarts=0",
                         "unlocked mode=1 drawing=0 opened=1 restarts=0", // the first challenge counts as 1
                         "normal mode=0 drawing=0 opened=1 restarts=0",
                         "allow mode=0 drawing=1 opened=1 restarts=0",
                         "stop mode=0 drawing=0 opened=1 restarts=0",
                         "allow mode=0 drawing=1 opened=1 restarts=0",
                         "good mode=0 drawing=0 opened=1 restarts=0",
                         "unlocked mode=0 drawing=0 opened=2 restarts=0",
                         "restarted mode=0 drawing=0 opened=2 restarts=1",
                     }));
    EXPECT_EQ(data.OpenedChallengesNum(), 2);
}

TEST_F(Progress, ChallengeStateSettersAnnounceTheNewValue) {
    ChallengeWatcher watcher;
    events.ChallengeModeEvents->LevelSelected().Subscribe(&watcher, &ChallengeWatcher::OnSelected);
    events.ChallengeModeEvents->ChallengeCompletedImagesChanged().Subscribe(&watcher, &ChallengeWatcher::OnImagesChanged);
    std::vector<float> timer;
    int timeouts = 0;
    // Adds the stored timer to the announced one. The setter to 9.5 gives 9.5 + 9.5 = 19 only if
    // the value was stored before the event was raised.
    events.ChallengeModeEvents->TimerUpdated().Subscribe(owner, [&](float t) { timer.push_back(data.ChallengeTimer() + t); });
    events.ChallengeModeEvents->Timeout().Subscribe(owner, [&] { ++timeouts; });

    data.SetCurrentChallengeIndex(1);
    data.SetChallengeTimer(9.5f);
    // Reaching 0 raises Timeout on top of the usual update, which 9.5 did not do: two updates and
    // one timeout in all.
    data.SetChallengeTimer(0.f);
    data.SetChallengeCompletedImages(2);
    EXPECT_EQ(data.CurrentChallengeIndex(), 1);
    // The event carries the same pointer that CurrentChallenge() returns for the new index.
    EXPECT_EQ(watcher.selected, (std::vector<const ChallengeSequence*>{data.CurrentChallenge()}));
    EXPECT_EQ(timer, (std::vector<float>{19.f, 0.f})); // stored before it is announced
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(watcher.imagesChanged, 1);
    EXPECT_EQ(data.ChallengeCompletedImages(), 2);
}

TEST_F(Progress, CurrentLevelIsCopiedWhole) {
    LevelData level;
    level.levelNumber = 4;
    level.Tutorial = true;
    level.TutorialSpeed = 2.5f;
    level.OriginalScale = 0.75f;
    data.SetCurrentLevel(level);
    level.levelNumber = 99; // the store keeps its own copy
    LevelData back = data.CurrentLevel();
    EXPECT_EQ(back.levelNumber, 4);
    EXPECT_TRUE(back.Tutorial);
    EXPECT_EQ(back.TutorialSpeed, 2.5f);
    EXPECT_EQ(back.OriginalScale, 0.75f);
    // IsEmpty takes no account of the four fields set above: the level still counts as empty with
    // all of them filled in.
    EXPECT_TRUE(back.IsEmpty());
}

// The real start-up: the installer's DataManager is bound and initialised with the progress.
TEST(ProgressStartup, StartUpBindsAndInitialisesTheDataManager) {
    // The world is built by hand because it is asked for the shipped assets, while the fixture's
    // world takes no options.
    GameWorld world(GameWorld::Options{.shippedAssets = true});
    auto& installer = world.installer;
    ASSERT_NE(installer.m_dataManager, nullptr);
    // Compared by address: the container must hand out the installer's own manager and not a
    // second one, or progress and events would be split between two objects.
    EXPECT_EQ(ProjectContext::Container().Resolve<DataManager>(), installer.m_dataManager.get());
    EXPECT_EQ(installer.m_dataManager->eventManager, installer.m_eventManager.get());
    EXPECT_EQ(installer.m_dataManager->configManager, installer.m_configManager.get());
    // Building the world binds the objects but subscribes nobody to this event yet, so the effect
    // seen at the end must come from the start-up below.
    EXPECT_EQ(installer.m_eventManager->AllowDrawing.HandlerCount(), 0u);

    AppManager* app = AppManager::OnLoad();
    EXPECT_EQ(app->Managers().m_dataManager, installer.m_dataManager);
    // OnLoad has initialised the managers by now, so the event reaches the DataManager and sets
    // its flag without the test calling Init itself.
    installer.m_eventManager->AllowDrawing.Raise();
    EXPECT_TRUE(installer.m_dataManager->IsDrawing);
}
