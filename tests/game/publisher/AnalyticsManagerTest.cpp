/*
 * Checks how game events and coin changes become analytics records. Each test raises events on the
 * shared EventManager or sets coins, lets engine time pass, and reads the written records back by
 * name through Tracked. The fixture starts the SDK first, then loads the data and sets the level
 * number before the manager's Init. The expected scores and durations follow from the seconds run
 * between the raised events.
 */
#include <gtest/gtest.h>

#include "engine/PrefStore.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/publisher/AnalyticsManager.h"
#include "tests/game/GameWorld.h"
#include "../../sdk/TalloTestSupport.h"

namespace {

using tallo_test::Tracked;

// Analytics over the real SDK: what the manager reports is read back from the
// SDK's analytics file.
struct Analytics : ::testing::Test, GameWorld {
    // GameWorld is a base class, so its installer is already built when this member reference is
    // bound.
    AnalyticsManager& analytics = *installer.m_analyticsManager;

    void SetUp() override {
        ASSERT_TRUE(StartSdk());
        data.Init();
        data.SetLevelNumber(4); // shown to the player as level 5
        analytics.Init();
    }

    EventManager::GameEvents& Normal() { return *events.NormalGameEvents; }
    // Takes the newest level_config record, so a test that plays several levels reads the last
    // one. The param value is JSON stored as a string, hence the second parse, and ordered_json
    // keeps the keys in written order. With no record yet the result is a null JSON value.
    static nlohmann::ordered_json LevelConfig() {
        auto lines = Tracked("level_config");
        if (lines.empty()) return {};
        return nlohmann::ordered_json::parse(lines.back()["values"]["param"].get<std::string>());
    }
};

} // namespace

TEST_F(Analytics, PlayedLevelIsWrittenAsParseableLinesWithItsFields) {
    Normal().OnLevelStarted.Raise();
    engine.RunSeconds(5);
    Normal().OnLineBad.Raise();
    Normal().OnLineBad.Raise();
    Normal().OnHintClicked.Raise();
    engine.RunSeconds(3);
    Normal().OnLineGood.Raise();

    auto all = tallo_test::ReadJsonLines(Tallo::AnalyticsPath());
    ASSERT_FALSE(all.empty());
    for (const auto& line : all) {
        ASSERT_TRUE(line.is_object());
        EXPECT_TRUE(line["time"].is_number());
        EXPECT_EQ(line["session"], Tallo::SessionId());
        EXPECT_TRUE(line["name"].is_string());
        EXPECT_TRUE(line["values"].is_object());
    }
    ASSERT_EQ(Tracked("level_started").size(), 1u);
    EXPECT_EQ(Tracked("level_started")[0]["values"], (nlohmann::json{{"level", 5}}));
    // Two bad lines and a hint all fall at 5 s, yet only one failure is recorded, with score 5.
    // The good line comes at 5 + 3 = 8 s, which gives the completed score of 8.
    ASSERT_EQ(Tracked("level_failed").size(), 1u);
    EXPECT_EQ(Tracked("level_failed")[0]["values"], (nlohmann::json{{"level", 5}, {"score", 5}}));
    ASSERT_EQ(Tracked("level_completed").size(), 1u);
    EXPECT_EQ(Tracked("level_completed")[0]["values"], (nlohmann::json{{"level", 5}, {"score", 8}}));

    auto record = LevelConfig();
    // The keys are collected by iteration because their order is part of the check; looking them
    // up by name would not show it.
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"event", "hints_count", "attempts_count", "duration"}));
    EXPECT_EQ(record["event"], "completed");
    EXPECT_EQ(record["hints_count"], 1);
    // Two bad lines and the good one make three attempts; the hint is not counted among them.
    EXPECT_EQ(record["attempts_count"], 3);
    EXPECT_NEAR(record["duration"].get<double>(), 8.0, 1e-3);
}

TEST_F(Analytics, FirstLineAfterTwelvePointSevenSeconds) {
    Normal().OnLevelStarted.Raise();
    engine.RunSeconds(12.7);
    Normal().OnLineGood.Raise();
    // The score drops the fraction, so 12.7 s gives 12 and not 13, while the level_config duration
    // keeps it.
    EXPECT_EQ(Tracked("level_completed").back()["values"]["score"], 12);
    auto record = LevelConfig();
    EXPECT_EQ(record["hints_count"], 0);
    EXPECT_EQ(record["attempts_count"], 1);
    EXPECT_NEAR(record["duration"].get<double>(), 12.7, 1e-3);
    // Comparing the text is stricter than the tolerance above: a duration written as 12.699999
    // would pass there and fail here.
    EXPECT_EQ(record.dump(), R"({"event":"completed","hints_count":0,"attempts_count":1,"duration":12.7})");
}

TEST_F(Analytics, OnlyTheFirstHintOfALevelIsReported) {
    Normal().OnLevelStarted.Raise();
    Normal().OnHintClicked.Raise();
    engine.RunSeconds(2);
    Normal().OnHintClicked.Raise();
    // A hint is reported as level_failed, and the second one in the same level adds no record.
    EXPECT_EQ(Tracked("level_failed").size(), 1u);
    EXPECT_TRUE(analytics.HintsInvoked());
    Normal().OnLevelStarted.Raise(); // the next level counts again
    Normal().OnHintClicked.Raise();
    EXPECT_EQ(Tracked("level_failed").size(), 2u);
}

TEST_F(Analytics, VideoAndTimeAwayAreTakenOutOfTheDuration) {
    struct Case {
        // Each case runs 20 + 30 + 20 = 70 s. The video alone takes out its 30 s and leaves 40.
        // When focus is lost for the same span, the 30 s are taken out once for the video and once
        // for the time away, which leaves 10.
        bool focusLostDuringVideo;
        double expected;
    } cases[] = {{false, 40.0}, {true, 10.0}};
    for (const auto& c : cases) {
        Normal().OnLevelStarted.Raise();
        engine.RunSeconds(20);
        events.VideoStarted.Raise();
        if (c.focusLostDuringVideo) events.FocusLost.Raise();
        engine.RunSeconds(30);
        if (c.focusLostDuringVideo) events.FocusGained.Raise();
        events.VideoCompleted.Raise();
        engine.RunSeconds(20);
        Normal().OnLineGood.Raise();
        EXPECT_NEAR(LevelConfig()["duration"].get<double>(), c.expected, 1e-2) << c.focusLostDuringVideo;
    }
}

TEST_F(Analytics, CoinChangesAreIncomeOrOutcomeWithTheNewBalance) {
    data.SetCoins(100);
    data.SetCoins(75); // a hint bought for 25
    data.SetCoins(75); // no change: reported as income of 0
    // Amounts are differences from the previous balance: 0 to 100 gives 100, 100 to 75 gives -25
    // with its sign kept, and 75 to 75 gives 0, which lands in soft_income.
    auto income = Tracked("soft_income");
    auto outcome = Tracked("soft_outcome");
    ASSERT_EQ(income.size(), 2u);
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(income[0]["values"], (nlohmann::json{{"amount", 100}, {"total", 100}}));
    EXPECT_EQ(outcome[0]["values"], (nlohmann::json{{"amount", -25}, {"total", 75}}));
    EXPECT_EQ(income[1]["values"], (nlohmann::json{{"amount", 0}, {"total", 75}}));
}

TEST_F(Analytics, ChallengeLevelsAreNotReported) {
    // This is a second GameEvents object with the same event names as the normal one, so the test
    // fails if the manager reports levels from both.
    auto& challenge = *events.ChallengeGameEvents;
    challenge.OnLevelStarted.Raise();
    challenge.OnLineBad.Raise();
    challenge.OnLineGood.Raise();
    challenge.OnHintClicked.Raise();
    EXPECT_TRUE(Tracked("level_started").empty());
    EXPECT_TRUE(Tracked("level_completed").empty());
    EXPECT_TRUE(Tracked("level_failed").empty());
}
