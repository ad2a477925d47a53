#include <gtest/gtest.h>

#include <thread>

#include "TalloTestSupport.h"

namespace {

struct AdNetwork : tallo_test::SdkTest {
    void SetUp() override {
        SdkTest::SetUp();
        ASSERT_TRUE(tallo_test::StartSdk(engine, data, tallo_test::QuietSettings()));
    }
    static void Set(TalloAdFormat format, double fillRate, double loadTime, double retryDelay = 1, bool skip = false,
                    double minInterval = 0) {
        Tallo::Ads().Configure(format, {true, fillRate, loadTime, retryDelay, 2.0, skip, minInterval});
    }
};

// Draws nothing, but remembers what it was asked to draw; may hold ads for the close button.
struct RecordingPresenter : TalloAdPresenter {
    bool waits = false;
    std::vector<std::string> calls;
    void AdStarted(const TalloAdView& ad) override { calls.push_back("started " + ad.placement); }
    void AdEnded(const TalloAdView& ad, bool earned) override {
        calls.push_back("ended " + ad.placement + (earned ? " earned" : ""));
    }
    void BannerVisibilityChanged(bool visible) override { calls.push_back(visible ? "banner on" : "banner off"); }
    bool WaitsForClose() const override { return waits; }
};

} // namespace

TEST_F(AdNetwork, LoadTimeAndFillRateDecideAvailability) {
    Set(TalloAdFormat::Rewarded, 1.0, 1.5);
    EXPECT_FALSE(Tallo::isRewardedAvailable("p"));
    engine.RunSeconds(1.4);
    EXPECT_FALSE(Tallo::isRewardedAvailable("p"));
    engine.RunSeconds(0.2);
    EXPECT_TRUE(Tallo::isRewardedAvailable("p"));

    Set(TalloAdFormat::Interstitial, 0.0, 0.0); // never fills: the "no interstitial" path
    engine.RunSeconds(30);
    EXPECT_FALSE(Tallo::isInterstitialAvailable("p"));
    EXPECT_FALSE(Tallo::showInterstitial("p", [] { ADD_FAILURE() << "no interstitial was shown"; }));

    Set(TalloAdFormat::Interstitial, 0.3, 0.5, 0.5); // some loads bring nothing and are retried
    EXPECT_TRUE(engine.RunUntil([] { return Tallo::isInterstitialAvailable("p"); }, 30 * 120));
}

TEST_F(AdNetwork, RewardedClosesByItselfOnceOnTheMainThreadAfterItsDuration) {
    auto main = std::this_thread::get_id();
    int calls = 0;
    bool earned = false;
    Tallo::showRewarded("p", [&](bool e) {
        ++calls;
        earned = e;
        EXPECT_EQ(std::this_thread::get_id(), main);
    });
    EXPECT_EQ(calls, 0); // never from inside the request
    engine.RunSeconds(1.9);
    EXPECT_EQ(calls, 0);
    engine.RunSeconds(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(earned);
    engine.RunSeconds(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(AdNetwork, SkippedOrUnavailableRewardedEarnsNothingAndStillAnswersOnce) {
    Set(TalloAdFormat::Rewarded, 1.0, 0.0, 1, /*skip*/ true);
    std::vector<bool> answers;
    Tallo::showRewarded("p", [&](bool e) { answers.push_back(e); });
    // A second request while the first plays: answered false on the next frame.
    Tallo::showRewarded("q", [&](bool e) { answers.push_back(e); });
    EXPECT_TRUE(answers.empty());
    engine.StepVirtual();
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    engine.RunSeconds(3);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(AdNetwork, UsedAdIsReplacedAfterItsLoadTimeAndIntervalsAreKept) {
    Set(TalloAdFormat::Interstitial, 1.0, 1.0, 1, false, /*minInterval*/ 10);
    engine.RunSeconds(1.1);
    bool closed = false;
    ASSERT_TRUE(Tallo::showInterstitial("p", [&] { closed = true; }));
    EXPECT_FALSE(Tallo::isInterstitialAvailable("p")); // playing
    engine.RunUntil([&] { return closed; }, 200);
    engine.RunSeconds(1.1); // loaded again, but too soon after the last one
    EXPECT_FALSE(Tallo::isInterstitialAvailable("p"));
    engine.RunSeconds(9);
    EXPECT_TRUE(Tallo::isInterstitialAvailable("p"));
}

TEST_F(AdNetwork, PresenterSeesEveryAdAndMayHoldItForTheCloseButton) {
    auto presenter = std::make_shared<RecordingPresenter>();
    presenter->waits = true;
    Tallo::Ads().SetPresenter(presenter);
    std::vector<bool> answers;

    Tallo::showRewarded("early", [&](bool e) { answers.push_back(e); });
    engine.RunSeconds(1);
    Tallo::Ads().Close(); // the player leaves before the end
    Tallo::showRewarded("late", [&](bool e) { answers.push_back(e); });
    engine.RunSeconds(5);
    EXPECT_EQ(answers, (std::vector<bool>{false})); // held until the player closes it
    Tallo::Ads().Close();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));

    Tallo::hideBanner();
    Tallo::Step();
    Tallo::showBanner();
    Tallo::Step();
    EXPECT_EQ(presenter->calls, (std::vector<std::string>{"banner on", "started early", "ended early", "started late",
                                                          "ended late earned", "banner off", "banner on"}));
}

TEST_F(AdNetwork, AdsAreRecordedInAnalytics) {
    bool closed = false;
    ASSERT_TRUE(Tallo::showInterstitial("ad_interstitial_complete", [&] { closed = true; }));
    engine.RunUntil([&] { return closed; }, 200);
    auto started = tallo_test::Tracked("ad_started");
    auto ended = tallo_test::Tracked("ad_closed");
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(started[0]["values"], (nlohmann::json{{"format", "interstitial"}, {"placement", "ad_interstitial_complete"}}));
}

namespace {
// The shipped pacing: the settings' defaults, with ads that load at once.
struct AdPacing : tallo_test::SdkTest {
    void Start() {
        auto settings = tallo_test::QuietSettings();
        settings["ads"].erase("pacing");
        settings["ads"]["rewarded"] = {{"loadTime", 0.0}, {"duration", 15.0}};
        ASSERT_TRUE(tallo_test::StartSdk(engine, data, settings));
        engine.RunSeconds(0.1);
    }
    // Shows one interstitial and lets it play out.
    void PlayInterstitial() {
        ASSERT_TRUE(Tallo::showInterstitial("i", nullptr));
        engine.RunSeconds(2.5);
        ASSERT_FALSE(Tallo::Ads().Playing());
    }
};
} // namespace

TEST_F(AdPacing, NoInterstitialBeforeLevelFourThenOneAMinuteAndNoneRightAfterARewardedVideo) {
    Start();
    for (int level = 1; level <= 3; ++level) {
        Tallo::trackLevelStarted(level);
        EXPECT_FALSE(Tallo::isInterstitialAvailable("i")) << "level " << level;
        EXPECT_FALSE(Tallo::showInterstitial("i", [] { ADD_FAILURE() << "no interstitial before level 4"; }));
    }
    Tallo::trackLevelStarted(4);
    EXPECT_TRUE(Tallo::isInterstitialAvailable("i"));
    PlayInterstitial();
    engine.RunSeconds(59);
    EXPECT_FALSE(Tallo::isInterstitialAvailable("i")); // within a minute of the last one
    engine.RunSeconds(1.5);
    EXPECT_TRUE(Tallo::isInterstitialAvailable("i"));

    // A rewarded video the player chose to watch earns a rest from interstitials.
    bool earned = false;
    Tallo::showRewarded("r", [&](bool e) { earned = e; });
    engine.RunSeconds(15.5);
    EXPECT_TRUE(earned);
    EXPECT_FALSE(Tallo::isInterstitialAvailable("i"));
    engine.RunSeconds(29);
    EXPECT_FALSE(Tallo::isInterstitialAvailable("i"));
    engine.RunSeconds(1.5);
    EXPECT_TRUE(Tallo::isInterstitialAvailable("i"));
}

TEST_F(AdPacing, TheLevelReachedIsRememberedAcrossRuns) {
    Start();
    Tallo::trackLevelStarted(5);
    Tallo::Reset();
    Start(); // a second run, on the same data directory
    EXPECT_TRUE(Tallo::isInterstitialAvailable("i"));
    Tallo::trackLevelStarted(2); // going back to an early level does not undo it
    EXPECT_TRUE(Tallo::isInterstitialAvailable("i"));
}

TEST_F(AdPacing, AHouseVideoLastsFifteenSecondsAndMayBeClosedAfterFiveUnrewarded) {
    Start();
    auto presenter = std::make_shared<RecordingPresenter>();
    presenter->waits = true;
    Tallo::Ads().SetPresenter(presenter);
    int calls = 0;
    bool earned = true;
    Tallo::showRewarded("r", [&](bool e) {
        ++calls;
        earned = e;
    });
    ASSERT_TRUE(Tallo::Ads().Playing());
    EXPECT_EQ(Tallo::Ads().Playing()->duration, 15);
    EXPECT_EQ(Tallo::Ads().Playing()->closableAfter, 5);
    engine.RunSeconds(6);
    Tallo::Ads().Close();
    Tallo::Ads().Close(); // a second press finds nothing to close
    engine.RunSeconds(20);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(earned);
}

// The outcomes a tester can force: the player closes the video part-way, or it breaks
// off part-way; either way it closes once, early, without the reward, and the next
// video loads.
TEST_F(AdNetwork, AVideoClosedOrBrokenOffPartWayEndsEarlyWithoutItsReward) {
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken off" : "closed");
        TalloAdFormatSettings video{true, 1.0, 0, 1, 2.0, false, 0};
        (broken ? video.failAfter : video.cancelAfter) = 0.5;
        Tallo::Ads().Configure(TalloAdFormat::Rewarded, video);
        engine.RunSeconds(0.1);
        std::vector<bool> closes;
        Tallo::showRewarded("p", [&](bool earned) { closes.push_back(earned); });
        engine.RunSeconds(0.4);
        EXPECT_TRUE(closes.empty());
        engine.RunSeconds(0.2);
        EXPECT_EQ(closes, std::vector<bool>{false});
        engine.RunSeconds(3); // past the full duration: no second close
        EXPECT_EQ(closes, std::vector<bool>{false});
        EXPECT_TRUE(Tallo::isRewardedAvailable("p"));
    }
}

// Offline nothing loads and the connection is known to be off; back online the ads load again.
TEST_F(AdNetwork, OfflineNothingLoadsAndTheConnectionIsKnownToBeOff) {
    EXPECT_EQ(Tallo::knownConnection(), std::nullopt); // the device is asked
    Set(TalloAdFormat::Rewarded, 1.0, 0.2);
    Tallo::Ads().SetOnline(false);
    engine.RunSeconds(2);
    EXPECT_FALSE(Tallo::isRewardedAvailable("p"));
    EXPECT_EQ(Tallo::knownConnection(), std::optional<bool>(false));
    Tallo::Ads().SetOnline(true);
    engine.RunSeconds(0.3);
    EXPECT_TRUE(Tallo::isRewardedAvailable("p"));
}
