/*
 * Checks how remote switches turn into the answers of ConfigManager, and how a switch record is
 * filled from JSON. The fixture tests build a TalloGameConfig, install it through Set and then
 * question a ConfigManager, which must follow the record in force at the moment of the call. The
 * last test works on a bare record and needs no world.
 */
#include <gtest/gtest.h>

#include "game/core/ConfigManager.h"
#include "sdk/Tallo.h"
#include "tests/game/GameWorld.h"

namespace {
// The world owns the remote switches: none are set when a test starts.
struct RemoteSwitches : ::testing::Test, GameWorld {
    static void Set(const TalloGameConfig& c) { Tallo::SetGameConfigForTesting(c); }
};
} // namespace

// The second switch matters only once the first is on: {1, 1} gives one replay, {1, 0} the largest
// int, {0, 1} still 0. The row {5, 3} gives the same as {1, 1}, so the fields act as on or off and
// not as amounts.
TEST_F(RemoteSwitches, RewardedReplayCountTable) {
    struct Case {
        int rewardedRestart, restartInfinite, expected;
    } cases[] = {
        {1, 0, 2147483647},
        {1, 1, 1},
        {0, 0, 0},
        {0, 1, 0},
        {5, 3, 1},
    };
    // One manager serves all rows, so an answer remembered from the first row would fail the
    // second.
    ConfigManager config;
    for (const auto& c : cases) {
        TalloGameConfig remote;
        remote.ad_place_rewarded_restart = c.rewardedRestart;
        remote.gameplay_restart_infinite = c.restartInfinite;
        Set(remote);
        EXPECT_EQ(config.RewardedReplayCount(), c.expected) << c.rewardedRestart << "/" << c.restartInfinite;
    }
}

TEST_F(RemoteSwitches, DefaultsHoldWithoutRemoteValues) {
    ConfigManager config;
    EXPECT_FALSE(config.CanChallenge());
    EXPECT_EQ(ConfigManager::Remote().gameplay_challenge_hide, 1);
    EXPECT_FALSE(config.IsSoftCurrencyEnabled());
    EXPECT_FALSE(config.IsBonusLevelEnabled());
    EXPECT_FALSE(config.IsLevelRatingVisible());
    EXPECT_FALSE(config.IsReplayAvailable());
    EXPECT_FALSE(config.PencilEnable());
    EXPECT_FALSE(config.IsBannerEnabled());
    EXPECT_EQ(config.DrawAttempts(), 3);
    EXPECT_EQ(config.RewardedReplayCount(), 2147483647);
    EXPECT_FLOAT_EQ(ConfigManager::Remote().gameplay_challenge_timecoef, 1.0f);
    EXPECT_FLOAT_EQ(ConfigManager::Remote().gameplay_stars_coef, 1.0f);
    EXPECT_FALSE(config.AlwaysShowReplay());
}

TEST_F(RemoteSwitches, PropertiesFollowTheRecordAtEveryRead) {
    ConfigManager config;
    TalloGameConfig remote;
    remote.gameplay_lamp = 2; // any value but 0 is on
    remote.gameplay_altSequence = 1;
    remote.gameplay_stars_enable = 1;
    Set(remote);
    EXPECT_TRUE(config.IsSoftCurrencyEnabled());
    EXPECT_TRUE(config.AltSequence());
    EXPECT_TRUE(config.AltChallengeSequence());
    EXPECT_TRUE(config.IsReplayAvailable());
    remote.gameplay_altSequence = 0;
    Set(remote);
    EXPECT_FALSE(config.AltSequence());
}

TEST(TalloGameConfig, WrongTypedFieldsKeepTheirPreviousValue) {
    TalloGameConfig c;
    c.gameplay_lamp = 1;
    std::vector<std::string> rejected;
    // An int field accepts 1.0 but refuses 2.5 and a string. A refused field keeps what it had:
    // the 1 set above, and the default 3 of the counter. The unknown key is skipped without being
    // reported.
    c.Apply(nlohmann::json::parse(R"({"gameplay_lamp": "yes", "gameplay_challenge": 1.0,
        "gameplay_stars_coef": 1.5, "ad_place_incorrectLine_counter": 2.5, "unknown": 4})"),
            &rejected);
    EXPECT_EQ(c.gameplay_lamp, 1);
    EXPECT_EQ(c.gameplay_challenge, 1);
    EXPECT_FLOAT_EQ(c.gameplay_stars_coef, 1.5f);
    EXPECT_EQ(c.ad_place_incorrectLine_counter, 3);
    // The comparison fixes the order too, and it is not the alphabetical one in which
    // nlohmann::json keeps its keys.
    EXPECT_EQ(rejected, (std::vector<std::string>{"gameplay_lamp", "ad_place_incorrectLine_counter"}));
}
