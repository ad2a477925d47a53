/*
 * Checks the ad facade's rewarded videos, interstitials, banner and rating prompt by comparing the
 * exact order of events and callbacks. The fixture's event handlers and the test callbacks write
 * to one log, which shows how they interleave. Each test calls InitController first, and ad tests
 * use SetFormat to decide whether a video is available. A rewarded request without a video raises
 * PingStarted, which the fixture answers according to network, so a whole exchange can finish
 * inside one call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/publisher/TalloController.h"
#include "tests/game/GameWorld.h"
#include "../../sdk/TalloTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// The facade over the real SDK, whose house-ad network is set per test; the
// connection check is played by the test, answering PingStarted as it is told.
struct Facade : ::testing::Test, GameWorld, engine::Trackable {
    TalloController& controller = tallo;
    Log log;
    // Silent leaves a request waiting until the test raises the answer itself.
    enum class Network { Silent, Online, Offline } network = Network::Online;

    void SetUp() override {
        ASSERT_TRUE(StartSdk());
        for (auto [event, name] : {std::pair{&events.VideoStarted, "VideoStarted"},
                                   {&events.VideoCompleted, "VideoCompleted"},
                                   {&events.PingStarted, "PingStarted"},
                                   {&events.ShowNoConnectionPopUp, "NoConnection"},
                                   {&events.ShowBadConnectionPopUp, "BadConnection"},
                                   {&events.ShowCustomRateUs, "RateUs"}})
            event->Subscribe(*this, [this, name = std::string(name)] { log.push_back(name); });
        // Subscribed after the logging handler for the same event, so PingStarted is in the log
        // before anything that the answer sets off.
        events.PingStarted.Subscribe(*this, [this] {
            if (network == Network::Online) events.PingResolved.Raise();
            if (network == Network::Offline) events.PingFailed.Raise();
        });
    }
    // The config must be in place before controller.Init, which takes the banner switch from it:
    // with 0 the hide count starts at 1, with 1 it starts at 0.
    void InitController(int bannerSwitch) {
        TalloGameConfig remote;
        remote.ad_banner_enable = bannerSwitch;
        Tallo::SetGameConfigForTesting(remote);
        controller.Init();
    }
    // Only availability, load time and skipping vary between tests. Calling it again in the middle
    // of a test makes a video appear or disappear for a request that is already waiting.
    static void SetFormat(TalloAdFormat format, bool enabled, double loadTime = 0, bool skip = false) {
        Tallo::Ads().Configure(format, {enabled, 1.0, loadTime, 5.0, 2.0, skip, 0});
    }
    // Writes the name with the result, such as "first:true", so the log tells which request was
    // answered and how. The callback holds the fixture's pointer and must not outlive it.
    std::function<void(bool)> Callback(const std::string& name) {
        return [this, name](bool earned) { log.push_back(name + (earned ? ":true" : ":false")); };
    }
};

} // namespace

TEST_F(Facade, SecondRequestWhileTheFirstWaitsIsDroppedAndNeverCalledBack) {
    InitController(0);
    SetFormat(TalloAdFormat::Rewarded, false);
    network = Network::Silent;
    controller.ShowReward(TalloReward::INDICE, Callback("first"), 0);
    controller.ShowReward(TalloReward::GIFT, Callback("second"), 0);
    EXPECT_EQ(log, (Log{"PingStarted"}));
    // The answer is given by hand. With a retry count of 0 the first request ends at once, and the
    // second leaves no trace, neither a ping nor a callback.
    events.PingResolved.Raise();
    EXPECT_EQ(log, (Log{"PingStarted", "first:false", "BadConnection"}));

    // The same while a video plays.
    log.clear();
    SetFormat(TalloAdFormat::Rewarded, true);
    controller.ShowReward(TalloReward::INDICE, Callback("first"), 0);
    controller.ShowReward(TalloReward::GIFT, Callback("second"), 0);
    engine.RunSeconds(3);
    // With a video ready there is no PingStarted: the connection is asked about only when no video
    // can be shown.
    EXPECT_EQ(log, (Log{"VideoStarted", "first:true", "VideoCompleted"}));
    EXPECT_FALSE(controller.IsRewardAwaited());
}

TEST_F(Facade, RetryCountZeroOnlineWithoutVideoAnswersInTheSameFrame) {
    InitController(0);
    SetFormat(TalloAdFormat::Rewarded, false);
    auto frame = engine.Time().FrameCount();
    controller.ShowReward(TalloReward::RESTART, Callback("cb"), 0);
    EXPECT_EQ(log, (Log{"PingStarted", "cb:false", "BadConnection"}));
    // No frame is run after the request, so the ping, the callback and the popup all happen inside
    // ShowReward.
    EXPECT_EQ(engine.Time().FrameCount(), frame);
    EXPECT_FALSE(controller.IsRewardAwaited());
}

TEST_F(Facade, RetryCountFiveFindsAVideoThatAppearsAfterTwoAndAHalfSecondsAtTheThirdRecheck) {
    InitController(0);
    SetFormat(TalloAdFormat::Rewarded, false);
    double answeredAt = -1, startedAt = -1;
    events.PingResolved.Subscribe(*this, [&] {
        answeredAt = engine.Time().GameTime();
        SetFormat(TalloAdFormat::Rewarded, true, 2.5); // loading from now on
    });
    events.VideoStarted.Subscribe(*this, [&] { startedAt = engine.Time().GameTime(); });
    controller.ShowReward(TalloReward::INDICE, Callback("cb"), 5);
    engine.RunUntil([&] { return startedAt >= 0; }, 300);
    // Loading starts at the answer and takes 2.5 s. The rechecks at 1 and 2 s find nothing and the
    // one at 3 s finds the video, so playback starts 3 s after the answer, give or take one frame
    // of 1/30 s.
    EXPECT_NEAR(startedAt - answeredAt, 3.0, 1.0 / 30 + 1e-6);
    engine.RunSeconds(3);
    EXPECT_EQ(log, (Log{"PingStarted", "VideoStarted", "cb:true", "VideoCompleted"}));
}

TEST_F(Facade, RetriesRunOutIntoTheBadConnectionPopup) {
    InitController(0);
    SetFormat(TalloAdFormat::Rewarded, false);
    controller.ShowReward(TalloReward::INDICE, Callback("cb"), 2);
    // Two retries mean rechecks at 1 and 2 s: at 1.5 s the request is still waiting, and at 2.5 s
    // it has given up.
    engine.RunSeconds(1.5);
    EXPECT_EQ(log, (Log{"PingStarted"}));
    engine.RunSeconds(1);
    EXPECT_EQ(log, (Log{"PingStarted", "cb:false", "BadConnection"}));
}

TEST_F(Facade, OfflineAnswerShowsNoConnectionAndAnswersFalse) {
    InitController(0);
    SetFormat(TalloAdFormat::Rewarded, false);
    network = Network::Offline;
    controller.ShowReward(TalloReward::GIFT, Callback("cb"), 5);
    // Offline ends the request at once although five retries were allowed. The popup comes before
    // the callback here, while running out of retries calls back first.
    EXPECT_EQ(log, (Log{"PingStarted", "NoConnection", "cb:false"}));
    EXPECT_FALSE(controller.IsRewardAwaited());
    // The fixture raises these two events but does not subscribe to them, so a handler left behind
    // by the request would show in the count.
    EXPECT_EQ(events.PingFailed.HandlerCount(), 0u); // both ping handlers are gone
    EXPECT_EQ(events.PingResolved.HandlerCount(), 0u);
}

TEST_F(Facade, CancelTouchesOnlyTheAwaitedPlacement) {
    InitController(0);
    SetFormat(TalloAdFormat::Rewarded, false);
    controller.CancelReward(TalloReward::INDICE); // nothing awaited
    EXPECT_TRUE(log.empty());

    controller.ShowReward(TalloReward::INDICE, Callback("cb"), 5);
    engine.RunSeconds(0.5);
    controller.CancelReward(TalloReward::GIFT);
    EXPECT_TRUE(controller.IsRewardAwaited());
    EXPECT_EQ(log, (Log{"PingStarted"}));

    controller.CancelReward(TalloReward::INDICE);
    // Cancelling answers false with no popup.
    EXPECT_EQ(log, (Log{"PingStarted", "cb:false"}));
    SetFormat(TalloAdFormat::Rewarded, true); // a video now would have played, had the recheck gone on
    engine.RunSeconds(6);
    EXPECT_EQ(log, (Log{"PingStarted", "cb:false"}));
}

TEST_F(Facade, VideoClosedWithoutRewardAnswersFalseThenClearsThenAnnouncesTheEnd) {
    InitController(0);
    SetFormat(TalloAdFormat::Rewarded, true, 0, /*skip*/ true);
    bool awaitedDuringCallback = false;
    controller.ShowReward(TalloReward::THREE_PACKS, [&](bool earned) {
        // The state is read inside the callback because the order matters: the reward still counts
        // as awaited while the callback runs, is cleared after it, and then VideoCompleted is
        // raised.
        awaitedDuringCallback = controller.IsRewardAwaited();
        log.push_back(earned ? "cb:true" : "cb:false");
    }, 0);
    engine.RunSeconds(3);
    EXPECT_EQ(log, (Log{"VideoStarted", "cb:false", "VideoCompleted"}));
    EXPECT_TRUE(awaitedDuringCallback);
    EXPECT_FALSE(controller.IsRewardAwaited());
}

TEST_F(Facade, RewardCancelledWhileItsVideoPlaysIsAnsweredOnce) {
    InitController(0);
    SetFormat(TalloAdFormat::Rewarded, true);
    controller.ShowReward(TalloReward::INDICE, Callback("cb"), 5);
    engine.RunSeconds(1);
    controller.CancelReward(TalloReward::INDICE);
    engine.RunSeconds(2);
    // The cancel gives the one answer. The video still runs to its end and raises VideoCompleted,
    // but does not call back again.
    EXPECT_EQ(log, (Log{"VideoStarted", "cb:false", "VideoCompleted"}));
}

TEST_F(Facade, InterstitialCallbacks) {
    InitController(0);
    bool closed = false;
    controller.ShowInterstitial(TalloInterstitial::DRAW, [&] { log.push_back("closed"); closed = true; });
    EXPECT_EQ(log, (Log{"VideoStarted"}));
    engine.RunUntil([&] { return closed; }, 200);
    // An interstitial calls back after VideoCompleted, the reverse of a rewarded video, whose
    // callback comes first.
    EXPECT_EQ(log, (Log{"VideoStarted", "VideoCompleted", "closed"}));

    log.clear();
    SetFormat(TalloAdFormat::Interstitial, false);
    controller.ShowInterstitial(TalloInterstitial::CHALLENGE, [&] { log.push_back("closed"); });
    EXPECT_EQ(log, (Log{"closed"})); // at once, no video events
    log.clear();
    // The callback may be left out; with no video ready the request then passes without a log
    // entry.
    controller.ShowInterstitial(TalloInterstitial::INCORRECT_LINE);
    engine.RunSeconds(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(Facade, BannerCountsNestedHidesAndMayGoBelowZero) {
    InitController(1);
    EXPECT_TRUE(Tallo::isBannerVisible());
    EXPECT_EQ(controller.BannerHideCount(), 0);
    // The banner shows only while the count is 0 or less. Two hides take it to 2, the first show
    // brings it to 1 and the banner stays hidden, and the second reaches 0 and reveals it.
    controller.HideBanner();
    controller.HideBanner();
    controller.ShowBanner();
    EXPECT_FALSE(Tallo::isBannerVisible());
    controller.ShowBanner();
    EXPECT_TRUE(Tallo::isBannerVisible());

    controller.ShowBanner(); // no matching hide
    EXPECT_EQ(controller.BannerHideCount(), -1);
    EXPECT_TRUE(Tallo::isBannerVisible());
    controller.HideBanner(); // only back to 0: not hidden
    EXPECT_EQ(controller.BannerHideCount(), 0);
    EXPECT_TRUE(Tallo::isBannerVisible());
}

TEST_F(Facade, BannerSwitchedOffStaysHiddenThroughPairedRequests) {
    InitController(0);
    // The switch acts as one hide that is never matched, so a pair goes from 1 to 2 and back to 1
    // without reaching 0.
    EXPECT_EQ(controller.BannerHideCount(), 1);
    EXPECT_FALSE(Tallo::isBannerVisible());
    controller.HideBanner();
    controller.ShowBanner();
    EXPECT_FALSE(Tallo::isBannerVisible());
    EXPECT_EQ(controller.BannerHideCount(), 1);
}

TEST_F(Facade, RatePromptIsRaisedOnlyWhenTheSdkSaysItIsDue) {
    InitController(0);
    // Three completed levels make the prompt due. The facade leaves that decision to the SDK, so
    // the second request raises nothing.
    for (int i = 0; i < 3; ++i) Tallo::trackLevelCompleted(i + 1, 10);
    controller.ShowRateUsPopup();
    controller.ShowRateUsPopup(); // due once in a session
    EXPECT_EQ(log, (Log{"RateUs"}));
}
