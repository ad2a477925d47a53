/*
 * Covers SDK behaviour beyond the remote switches: where keys come from and that they stay out of
 * the logs, the rating prompt, consent, GDPR applicability, invalid settings and the
 * cross-promotion panel. The fixture starts the SDK on a temporary data directory, and a second
 * Start within a test acts as the next session on the same files. That is how the tests tell
 * remembered state from state held in memory. Outcomes are read through the static Tallo calls,
 * the log and the files left on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/Log.h"
#include "sdk/TalloPlayerRecord.h"
#include "TalloTestSupport.h"

namespace {

using tallo_test::FileIn;
using tallo_test::ScopedEnv;
using tallo_test::WriteIn;

struct Sdk : tallo_test::SdkTest {
    bool Start(nlohmann::json settings = tallo_test::QuietSettings()) {
        return tallo_test::StartSdk(engine, data, settings);
    }
};

// Searches every entry whatever its level, so a secret in a debug line is found as well as one in
// a warning.
bool LoggedAnywhere(const std::string& fragment) {
    for (const auto& e : engine::Log::Entries())
        if (e.message.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace

TEST_F(Sdk, KeysComeFromTheEnvironmentThenThePrivateKeysFileAndAreNeverLogged) {
    // The values are malformed on purpose, to make the key checks complain, and they carry a mark
    // that a message quoting them would give away. The second key has 18 characters where 32 are
    // wanted.
    ScopedEnv app(TalloKeyNames::AppKey, "Not A Word SECRETMARK");
    ScopedEnv banner(TalloKeyNames::BannerAdUnitId, nullptr);
    ScopedEnv attribution(TalloKeyNames::AttributionApiKey, "SECRETMARKTOOSHORT");
    // Both sources give an application key, so the test shows which one wins. The banner id has to
    // come from the file.
    WriteIn(data, TalloKeyNames::KeysFile, R"({"appKey": "fromfile", "bannerAdUnitId": "banner-SECRETMARK"})");
    ::chmod(FileIn(data, TalloKeyNames::KeysFile).c_str(), 0600);

    TalloConfig config;
    LoadTalloKeys(config, data.Str());
    EXPECT_EQ(config.appKey, "Not A Word SECRETMARK"); // the environment wins
    EXPECT_EQ(config.bannerAdUnitId, "banner-SECRETMARK");
    EXPECT_EQ(config.attributionApiKey, "SECRETMARKTOOSHORT");
    ASSERT_TRUE(tallo_test::StartSdk(engine, data, tallo_test::QuietSettings(), config));
    // Puts an event in the analytics file, so the last check has real content to search.
    Tallo::trackEvent("level_config", "{}");

    EXPECT_TRUE(engine::Log::Contains("The application key is not a short lower-case word"));
    EXPECT_TRUE(engine::Log::Contains("The attribution API key is not 32"));
    EXPECT_FALSE(LoggedAnywhere("SECRETMARK"));
    EXPECT_EQ(engine::ReadFile(Tallo::AnalyticsPath())->find("SECRETMARK"), std::string::npos);
}

TEST_F(Sdk, KeysFileThatOthersMayReadIsIgnored) {
    ScopedEnv app(TalloKeyNames::AppKey, nullptr);
    // The key itself is well formed, so an empty appKey can only mean that the file was refused
    // for its mode: 0644 lets group and others read it.
    WriteIn(data, TalloKeyNames::KeysFile, R"({"appKey": "fromfile"})");
    ::chmod(FileIn(data, TalloKeyNames::KeysFile).c_str(), 0644);
    TalloConfig config;
    LoadTalloKeys(config, data.Str());
    EXPECT_EQ(config.appKey, "");
    EXPECT_TRUE(engine::Log::Contains("may be read by other users"));
}

TEST(RatePromptPolicy, DueAfterSessionsAndLevelsNeverAfterRating) {
    // Two sessions and three levels are needed first, then two more sessions before each repeat.
    // The steps run on one record: the prompt taken in session 2 blocks session 3, as 3 - 2 = 1,
    // and session 4 is due again, as 4 - 2 = 2.
    TalloRatePolicy policy{2, 3, 2};
    struct Step {
        int sessions, levels;
        bool rated;
        bool due;
    } steps[] = {
        {1, 5, false, false}, // too few sessions
        {2, 2, false, false}, // too few levels
        {2, 3, false, true},
        {2, 4, false, false}, // once in a session
        {3, 9, false, false}, // two sessions between prompts
        {4, 9, false, true},
        {6, 9, true, false},  // rated: never again
        {60, 99, true, false},
    };
    TalloPlayerRecord record;
    for (const auto& s : steps) {
        record.sessions = s.sessions;
        record.levelsCompleted = s.levels;
        record.rated = s.rated;
        // TakeRatePrompt notes in the record that the prompt was taken, so calling it twice in one
        // session gives true, then false. The order of the steps therefore matters.
        EXPECT_EQ(TakeRatePrompt(record, policy), s.due) << s.sessions << "/" << s.levels;
    }
    // A repeat distance of 0 means one prompt for good: 49 sessions later it is still not due.
    TalloRatePolicy never{1, 0, 0};
    TalloPlayerRecord once;
    once.sessions = 1;
    EXPECT_TRUE(TakeRatePrompt(once, never));
    once.sessions = 50;
    EXPECT_FALSE(TakeRatePrompt(once, never));
}

TEST_F(Sdk, RatePromptStateSurvivesRestarts) {
    auto settings = tallo_test::QuietSettings();
    settings["ratePrompt"] = {{"minSessions", 1}, {"minLevels", 1}, {"repeatAfterSessions", 1}};
    ASSERT_TRUE(Start(settings));
    // No level has been completed yet, so the minimum of one is not met.
    EXPECT_FALSE(Tallo::showCustomRateAppPopup());
    Tallo::trackLevelCompleted(1, 10);
    EXPECT_TRUE(Tallo::showCustomRateAppPopup());
    // The prompt was already taken in the session before, so a true here needs both the stored
    // record and a session count that has grown by one.
    ASSERT_TRUE(Start(settings)); // next session: due again while not rated
    EXPECT_TRUE(Tallo::showCustomRateAppPopup());
    Tallo::reportAppRated();
    ASSERT_TRUE(Start(settings));
    EXPECT_FALSE(Tallo::showCustomRateAppPopup());
}

TEST_F(Sdk, RevokedConsentStopsAnalyticsDeletesUnsentEventsAndIsRemembered) {
    ASSERT_TRUE(Start());
    Tallo::trackLevelStarted(1);
    EXPECT_TRUE(std::filesystem::exists(Tallo::AnalyticsPath()));
    EXPECT_FALSE(Tallo::isGdprConsentRevoked());
    Tallo::revokeGdprConsent();
    EXPECT_TRUE(Tallo::isGdprConsentRevoked());
    EXPECT_FALSE(std::filesystem::exists(Tallo::AnalyticsPath()));
    // Tracking after the revocation must not create the file again.
    Tallo::trackLevelStarted(2);
    EXPECT_FALSE(std::filesystem::exists(Tallo::AnalyticsPath()));

    // A restart on the same data directory: the refusal has to come from disk, and start-up itself
    // must not bring the file back.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Tallo::isGdprConsentRevoked());
    Tallo::trackLevelStarted(3);
    EXPECT_FALSE(std::filesystem::exists(Tallo::AnalyticsPath()));
}

TEST_F(Sdk, GdprApplicabilityFromTheSettingOrTheLocaleRegion) {
    // An empty expected value means that the answer is not known. With "auto" the region of the
    // locale decides: DE gives true, US gives false, and "C" names no region. An explicit "no"
    // wins even over a German locale.
    struct Case {
        const char* setting;
        const char* locale;
        std::optional<bool> expected;
    } cases[] = {
        {"yes", "en_US.UTF-8", true}, {"no", "de_DE.UTF-8", false}, {"unknown", "de_DE", std::nullopt},
        {"auto", "de_DE.UTF-8", true}, {"auto", "en_US.UTF-8", false}, {"auto", "C", std::nullopt},
    };
    for (const auto& c : cases) {
        // Must be in place before Start, and lasts for one case only.
        ScopedEnv locale("LC_ALL", c.locale);
        auto settings = tallo_test::QuietSettings();
        settings["consent"] = {{"gdprApplicable", c.setting}};
        ASSERT_TRUE(Start(settings));
        EXPECT_EQ(Tallo::isGdprApplicable(), c.expected) << c.setting << " " << c.locale;
    }
}

TEST_F(Sdk, InvalidSettingsAreNamedAndTheirDefaultsUsed) {
    auto settings = tallo_test::QuietSettings();
    // Each of these breaks a different rule: a rate above 1, a URL that is not a web address, text
    // for a number, a folder that climbs out of the assets, a number for a whole section, a
    // negative count and an unknown word.
    settings["ads"]["rewarded"]["fillRate"] = 2;
    settings["remoteSwitches"] = {{"url", "file:///etc/passwd"}, {"timeoutMs", "fast"}};
    settings["strings"] = {{"folder", "../../etc"}};
    settings["analytics"] = 5;
    settings["ads"]["rewarded"]["cancelAfter"] = -2;
    settings["network"] = {{"connection", "sometimes"}};
    ASSERT_TRUE(Start(settings));
    for (const char* name : {"ads.rewarded.fillRate", "remoteSwitches.url", "remoteSwitches.timeoutMs", "strings.folder",
                             "analytics", "ads.rewarded.cancelAfter", "network.connection"})
        EXPECT_TRUE(engine::Log::Contains(std::string("SDK setting '") + name + "' is not valid")) << name;
    EXPECT_TRUE(Tallo::isRewardedAvailable("p")); // the other rewarded settings still apply
    EXPECT_EQ(Tallo::knownConnection(), std::nullopt); // the device is asked, as by default
}

TEST_F(Sdk, CrossPromotionPanelState) {
    ASSERT_TRUE(Start());
    // Hidden is the state after start-up; showing and hiding then take effect at once, without a
    // step in between.
    EXPECT_FALSE(Tallo::isCrossPromotionShown());
    Tallo::showCrossPromotion();
    EXPECT_TRUE(Tallo::isCrossPromotionShown());
    Tallo::hideCrossPromotion();
    EXPECT_FALSE(Tallo::isCrossPromotionShown());
}
