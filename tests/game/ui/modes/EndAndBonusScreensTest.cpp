/*
 * Drives the challenge end screen, the bonus level, the bonus packages and the new-levels offer,
 * and checks what they show, raise and pay. A test builds a screen from its JSON template, raises
 * a game event or calls a button handler, runs frames forward, then compares the screen's state
 * with the recorded trace of events. EndScreen fills the challenge list and builds its screen in
 * SetUp, while BonusScreens leaves the screens to the tests. The waits are picked to fall just
 * before or after the delays configured in the shared world, so changing a delay there means
 * changing the waits here.
 */
#include <gtest/gtest.h>

#include <set>

#include "ModeScreensWorld.h"
#include "engine/Animator.h"
#include "game/core/AnimationConfig.h"
#include "game/core/GameEvents.h"
#include "game/core/TimeChallengeEvents.h"
#include "game/modes/bonus/BonusLevelLogic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/modes/BonusLevelUiController.h"
#include "game/ui/modes/BonusPackageOpenUiController.h"
#include "game/ui/modes/BonusPackageUIController.h"
#include "game/ui/modes/ChallengeEndUiController.h"
#include "game/ui/modes/OpenNewLevelsUiController.h"
#include "game/ui/modes/PackageItem.h"

using modes_screens::World;

namespace {

// World's constructor has already run when SetUp starts, and it can only leave its result in ok,
// because gtest's ASSERT macros cannot be used in a constructor. gtest makes a new fixture for
// each test, so scores, skins and the trace do not carry over.
struct EndScreen : ::testing::Test, World {
    UI::ChallengeEndUiController* end = nullptr;
    void SetUp() override {
        ASSERT_TRUE(ok);
        // Call order sets the index: challenges 0, 1 and 2 unlock at level 0 and carry package
        // skins 2, 4 and 6. The fourth needs level 50, which makes index 2 the last one open in
        // these tests.
        AddChallenge(*challenges, 0, 60, 3, 2);
        AddChallenge(*challenges, 0, 60, 3, 4);
        AddChallenge(*challenges, 0, 60, 3, 6);
        AddChallenge(*challenges, 50, 60, 3, 6);
        end = Screen<UI::ChallengeEndUiController>("ui/screens/ChallengeEnd.json");
        ASSERT_NE(end, nullptr);
    }
    // A run of the current challenge that ends with this much time left.
    void Win(float timeLeft) {
        events.SwitchGameMode(GameMode::Challenge);
        // Played time is the challenge's 60 s minus this value, so 18 left means a run of 42 s.
        data.SetChallengeTimer(timeLeft);
        events.ChallengeModeEvents->Win();
    }
    // Loses the current challenge by reporting a timer of 0 with 2 of its 3 levels completed,
    // which gives the "2/3" label. It runs no frames, so the caller has to wait out the 1 s loss
    // delay before the screen is up.
    void Timeout() {
        events.SwitchGameMode(GameMode::Challenge);
        data.SetChallengeCompletedImages(2);
        events.ChallengeModeEvents->UpdateTimer(0);
    }
};

} // namespace

// Three wins on challenge 0: 42 s with no stored score, then 50 s and 30 s with 42 stored. With no
// stored score the run's own time is shown and the package is handed out; with one, the label
// takes the shorter of the two times.
TEST_F(EndScreen, AFirstWinShowsThisRunAndHandsOutThePackageALaterWinShowsTheBestAndNothingMore) {
    Win(18); // 42 s played
    Seconds(0.5f);
    EXPECT_FALSE(end->IsShowed()); // after its delay
    // 0.5 s is 15 frames and 0.6 s is 18 more, so 33 frames have passed, just over the 30 of the 1
    // s win delay.
    Seconds(0.6f);
    ASSERT_TRUE(end->IsShowed());
    EXPECT_EQ(end->currentState, UI::ChallengeEndUiController::Outcome::Win);
    EXPECT_EQ(end->m_winUiElement->Alpha(), 1);
    EXPECT_EQ(end->m_looseUiElement->Alpha(), 0);
    EXPECT_EQ(end->m_bestTimeText->Text(), "Best time: 42 s");
    EXPECT_EQ(end->m_challengeNumberText->Text(), "Challenge 1");
    // The skin comes from challenge 0 in SetUp, and 70 is the single value in the challenge coin
    // pool.
    EXPECT_EQ(data.CurrentPackageSkin, 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"PackageRewarded 70 fly"}));

    // The mode manager stored the first time; a slower run shows the old best.
    data.SetChallengeBestScore(0, 42);
    // Moved away from 2 so that a second handout would be noticed: it would write challenge 0's
    // skin again.
    data.CurrentPackageSkin = 0;
    trace.clear();
    end->GiveUpAction();
    Win(10); // 50 s played
    Seconds(1.2f);
    ASSERT_TRUE(end->IsShowed());
    EXPECT_EQ(end->m_bestTimeText->Text(), "Best time: 42 s");
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(data.CurrentPackageSkin, 0);
    // And a faster one shows itself.
    end->GiveUpAction();
    // 60 - 30 gives 30 s, which beats the 42 still stored. The label therefore compares the run
    // itself and does not just read the stored score.
    Win(30);
    Seconds(1.2f);
    EXPECT_EQ(end->m_bestTimeText->Text(), "Best time: 30 s");
}

// The banner count is compared with its value at the start, because it goes up with a hide and
// down again when the hide is released. One loss must add exactly one, however often the timeout
// is reported, and leaving must take exactly one away.
TEST_F(EndScreen, ALossShowsRetryAfterItsDelayAndGiveUpLaterWithTheBannerHiddenMeanwhile) {
    const int bannerBefore = tallo.BannerHideCount();
    Timeout();
    EXPECT_EQ(tallo.BannerHideCount(), bannerBefore + 1);
    EXPECT_FALSE(end->m_skipButton->Visible());
    Seconds(1.1f);
    ASSERT_TRUE(end->IsShowed());
    EXPECT_EQ(end->currentState, UI::ChallengeEndUiController::Outcome::Loose);
    EXPECT_EQ(end->m_looseUiElement->Alpha(), 1);
    EXPECT_EQ(end->m_progressText->Text(), "2/3");
    EXPECT_TRUE(end->m_retryButton->Visible());
    EXPECT_FALSE(end->m_skipButton->Visible());
    EXPECT_FALSE(end->m_retryVideoIcon->ActiveSelf()); // the free start is still there
    // 1.1 + 3.2 = 4.3 s since the timeout, enough for the 1 s loss delay and the 3 s skip delay
    // even when one runs after the other.
    Seconds(3.2f);
    EXPECT_TRUE(end->m_skipButton->Visible());
    // A second timeout report does not hide the banner twice.
    events.ChallengeModeEvents->UpdateTimer(0);
    EXPECT_EQ(tallo.BannerHideCount(), bannerBefore + 1);
    end->OnGiveUpClicked();
    EXPECT_FALSE(end->IsShowed());
    EXPECT_EQ(events.CurrentGameEvents, events.NormalGameEvents.get());
    EXPECT_EQ(tallo.BannerHideCount(), bannerBefore);
    // Leaving the mode hides it again without showing the banner a second time.
    events.SwitchGameMode(GameMode::Normal);
    EXPECT_EQ(tallo.BannerHideCount(), bannerBefore);
}

// The switch must be set before the loss is played. With it on, giving up starts one video and the
// screen stays up, still in challenge mode, until the video is over; 3 s is enough for its two
// seconds.
TEST_F(EndScreen, GiveUpWithItsSwitchOnWaitsForTheInterstitial) {
    auto remote = AllOn();
    remote.ad_place_challengeGiveUp = 1;
    Remote(remote);
    Timeout();
    Seconds(4.5f);
    end->OnGiveUpClicked();
    EXPECT_EQ(videos, 1);
    EXPECT_TRUE(end->IsShowed());
    Seconds(3);
    EXPECT_FALSE(end->IsShowed());
    EXPECT_EQ(events.CurrentGameEvents, events.NormalGameEvents.get());
}

// The first retry uses up the free start of challenge 0 and restarts at once. After that the video
// icon appears, and the click only starts a rewarded video: the screen closes when the reward
// arrives, not on the click.
TEST_F(EndScreen, RetryIsFreeOnceThenCostsAVideoAndRestartsTheChallenge) {
    Timeout();
    Seconds(1.2f);
    end->OnRetryClicked();
    EXPECT_FALSE(data.HasFreeChallenge(0));
    EXPECT_FALSE(end->IsShowed());
    EXPECT_EQ(events.CurrentGameEvents, events.ChallengeGameEvents.get());
    // Raised directly, without Timeout(), because the retry left the challenge events current and
    // no mode switch is needed.
    events.ChallengeModeEvents->UpdateTimer(0);
    EXPECT_TRUE(end->m_retryVideoIcon->ActiveSelf());
    Seconds(1.2f);
    end->OnRetryClicked();
    EXPECT_TRUE(tallo.IsRewardAwaited());
    EXPECT_TRUE(end->IsShowed());
    Seconds(3);
    EXPECT_FALSE(end->IsShowed());
    EXPECT_EQ(events.CurrentGameEvents, events.ChallengeGameEvents.get());
}

// Each case wins challenge 0 and presses continue. With auto-next on, the search goes forward from
// the current index and passes over challenges that have a best score: if 1 has a score the next
// is 2, otherwise it is 1. With auto-next off no start screen is asked for and the index stays 0.
TEST_F(EndScreen, ContinueOpensTheNextUnlockedChallengeNotYetCompleted) {
    struct Case {
        bool autoNext;
        bool secondCompleted;
        int expectedStart; // -1: no start screen
    };
    for (const Case& c : {Case{true, true, 2}, Case{true, false, 1}, Case{false, false, -1}}) {
        SCOPED_TRACE(testing::Message() << c.autoNext << c.secondCompleted);
        config.m_isChallengeAutoNext = c.autoNext;
        // NaN stands for "no score yet", so it also wipes the 20 s left by the previous case.
        data.SetChallengeBestScore(1, c.secondCompleted ? 20.f : std::nanf(""));
        data.SetCurrentChallengeIndex(0);
        trace.clear();
        Win(30);
        Seconds(1.2f);
        end->OnContinueClicked();
        EXPECT_FALSE(end->IsShowed());
        EXPECT_EQ(events.CurrentGameEvents, events.NormalGameEvents.get());
        EXPECT_EQ(Saw("ShowChallengeStart"), c.expectedStart >= 0);
        EXPECT_EQ(data.CurrentChallengeIndex(), c.expectedStart >= 0 ? c.expectedStart : 0);
    }
    // After the last unlocked one there is nothing to continue to.
    data.SetCurrentChallengeIndex(2);
    config.m_isChallengeAutoNext = true;
    trace.clear();
    Win(30);
    Seconds(1.2f);
    end->OnContinueClicked();
    EXPECT_FALSE(Saw("ShowChallengeStart"));
}

namespace {

// Does not build a screen, since the tests here need different ones and some must change the
// config or remote settings first.
struct BonusScreens : ::testing::Test, World {
    void SetUp() override { ASSERT_TRUE(ok); }
    // The coins screen: collects at once.
    void CollectCoinsAtOnce() {
        events.CoinsRewarded.Subscribe(owner, [this](int, bool) { events.CoinsCollected.Raise(); });
    }
};

} // namespace

// No level is set here, so the coins are paid as soon as the video has been watched, without
// waiting for a gift to open. The level ends only on CoinsCollected, which this test raises by
// hand to see the screen stay up in between.
TEST_F(BonusScreens, AWatchedGiftPaysFromTheBonusPoolThenEndsTheLevelAndBringsTheBannerBack) {
    auto* bonus = Screen<UI::BonusLevelUiController>("ui/screens/BonusLevel.json");
    ASSERT_NE(bonus, nullptr);
    const int banner = tallo.BannerHideCount();
    events.BonusLevelStarted.Raise();
    EXPECT_TRUE(bonus->IsShowed());
    events.BonusWinButtonsOn.Raise();
    EXPECT_EQ(tallo.BannerHideCount(), banner + 1);
    EXPECT_TRUE(bonus->m_openButton->Visible());
    EXPECT_FALSE(bonus->m_loseItButton->Visible());
    Seconds(2.5f);
    EXPECT_FALSE(bonus->m_loseItButton->Visible());
    Seconds(1);
    EXPECT_TRUE(bonus->m_loseItButton->Visible()); // m_skipDelay after the offer

    bool collected = false;
    events.CoinsRewarded.Subscribe(owner, [&](int, bool) { collected = true; });
    bonus->OnOpenClicked();
    Seconds(3);
    ASSERT_TRUE(collected);
    EXPECT_EQ(trace, (std::vector<std::string>{"BonusRewarded", "CoinsRewarded 40 fly"}));
    EXPECT_TRUE(bonus->IsShowed()); // until the coins are collected
    events.CoinsCollected.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"BonusRewarded", "CoinsRewarded 40 fly", "BonusLevelFinished",
                                               "OnHideLevel"}));
    EXPECT_FALSE(bonus->IsShowed());
    EXPECT_EQ(tallo.BannerHideCount(), banner);
    // The subscription went with it: a later collection ends nothing.
    trace.clear();
    events.CoinsCollected.Raise();
    EXPECT_TRUE(trace.empty());
}

// On a level with a gift, the coins screen waits for the gift to open (it would cover
// the opening); BonusOpened brings it, once.
TEST_F(BonusScreens, TheGiftOpensBeforeItsCoinsArePaid) {
    auto* bonus = Screen<UI::BonusLevelUiController>("ui/screens/BonusLevel.json");
    ASSERT_NE(bonus, nullptr);
    // Making the gift the current level's SpecialLogic is what puts its opening between the reward
    // and the coins.
    auto& level = engine.ActiveScene().CreateObject("Bonus level");
    auto& gift = level.AddComponent<Level::BonusLevelLogic>();
    gift.m_openDuration = 1.0f;
    gift.Init(&events, &data, &config);
    LevelData record;
    record.baseImage = &level;
    record.SpecialLogic = &gift;
    data.SetCurrentLevel(record);
    events.BonusLevelStarted.Raise();
    events.BonusWinButtonsOn.Raise();
    Seconds(0.5f);
    bonus->OnOpenClicked();
    // Steps one frame at a time, for at most 1200 frames or 40 s, to stop right when the reward is
    // reported. A fixed wait could run past the 1 s opening, and the checks below need the gift
    // still opening.
    for (int i = 0; i < 40 * 30 && !Saw("BonusRewarded"); ++i) Frames(1);
    ASSERT_TRUE(Saw("BonusRewarded"));
    EXPECT_TRUE(gift.IsOpening());
    EXPECT_FALSE(Saw("CoinsRewarded 40 fly"));
    // Longer than the gift's m_openDuration of 1 s, so the opening has ended and the coins are
    // out.
    Seconds(1.2f);
    EXPECT_FALSE(gift.IsOpening());
    EXPECT_EQ(trace, (std::vector<std::string>{"BonusRewarded", "CoinsRewarded 40 fly"}));
    events.BonusOpened.Raise(); // a stray announcement pays nothing more
    EXPECT_EQ(trace, (std::vector<std::string>{"BonusRewarded", "CoinsRewarded 40 fly"}));
    gift.Unsubscribe();
}

// The trace must hold just the two events that end the level: no BonusRewarded and no coins come
// before them.
TEST_F(BonusScreens, GivingTheGiftUpPaysNothingAndEndsTheLevel) {
    auto* bonus = Screen<UI::BonusLevelUiController>("ui/screens/BonusLevel.json");
    ASSERT_NE(bonus, nullptr);
    const int banner = tallo.BannerHideCount();
    events.BonusLevelStarted.Raise();
    events.BonusWinButtonsOn.Raise();
    events.BonusWinButtonsOn.Raise(); // reported twice: still one banner hide
    EXPECT_EQ(tallo.BannerHideCount(), banner + 1);
    Seconds(3.5f);
    bonus->OnLoseItClicked();
    EXPECT_EQ(trace, (std::vector<std::string>{"BonusLevelFinished", "OnHideLevel"}));
    EXPECT_EQ(tallo.BannerHideCount(), banner);
}

// RewardsEnabled is worked out when BonusLevelStarted is raised, so the level has to be set before
// that. On a normal level the first good line switches it off again.
TEST_F(BonusScreens, ATutorialBonusLevelNeverOffersTheHint) {
    auto* bonus = Screen<UI::BonusLevelUiController>("ui/screens/BonusLevel.json");
    ASSERT_NE(bonus, nullptr);
    LevelData tutorial;
    tutorial.Tutorial = true;
    data.SetCurrentLevel(tutorial);
    events.BonusLevelStarted.Raise();
    EXPECT_FALSE(bonus->RewardsEnabled());
    data.SetCurrentLevel(LevelData{});
    events.BonusLevelStarted.Raise();
    EXPECT_TRUE(bonus->RewardsEnabled());
    events.NormalGameEvents->OnLineGood.Raise();
    EXPECT_FALSE(bonus->RewardsEnabled());
}

// Follows one package through two screens: the click starts a video, the reward hands the skin to
// the opening screen, and Open pays the coins. The collection, answered at once here, closes both
// screens and lets the flow go on.
TEST_F(BonusScreens, AChosenPackageIsOpenedWithItsSkinAndPaysThenTheFlowGoesOn) {
    auto* packs = Screen<UI::BonusPackageUIController>("ui/screens/BonusPackage.json");
    auto* opening = Screen<UI::BonusPackageOpenUiController>("ui/screens/BonusPackageOpen.json");
    ASSERT_NE(packs, nullptr);
    ASSERT_NE(opening, nullptr);
    ASSERT_EQ(packs->m_packages.size(), 3u);
    CollectCoinsAtOnce();
    const int banner = tallo.BannerHideCount();
    events.ShowPacks.Raise();
    EXPECT_EQ(tallo.BannerHideCount(), banner + 1);
    EXPECT_FALSE(packs->m_skipButton->Visible());
    // Three different colours.
    std::set<int> colours;
    for (auto& p : packs->m_packages) {
        // The world pairs skins as {0, 1}, {2, 3} and so on, so half the skin number is its
        // colour: skins 4 and 5 both give 2.
        colours.insert(p.Skin / 2);
        EXPECT_EQ(p.Item()->SkinIndex(), p.Skin);
    }
    EXPECT_EQ(colours.size(), 3u);
    Seconds(3.2f);
    EXPECT_TRUE(packs->m_skipButton->Visible());

    const int chosen = packs->m_packages[1].Skin;
    packs->OnPackClicked(packs->m_packages[1]);
    Seconds(3);
    EXPECT_EQ(data.CurrentPackageSkin, chosen);
    ASSERT_TRUE(opening->IsShowed());
    EXPECT_EQ(opening->m_package->SkinIndex(), chosen);
    // Without the arrival: ready at once.
    EXPECT_EQ(opening->m_package->animator->CurrentState(), UI::Elements::PackageItem::StateAvailable);
    EXPECT_EQ(opening->coins, 40);

    opening->Open();
    EXPECT_TRUE(opening->m_package->animator->GetBool(UI::Elements::PackageItem::SetOpen));
    // The payment waits for the opening animation: nothing after 0.3 s, paid by 0.8 s.
    Seconds(0.3f);
    EXPECT_FALSE(Saw("CoinsRewarded 40 fly"));
    Seconds(0.5f);
    EXPECT_TRUE(Saw("CoinsRewarded 40 fly"));
    EXPECT_FALSE(opening->IsShowed());
    EXPECT_FALSE(packs->IsShowed());
    // The open flag has to be cleared on closing, or the next package would show up already
    // opened.
    EXPECT_FALSE(opening->m_package->animator->GetBool(UI::Elements::PackageItem::SetOpen));
    // Only the last two entries are compared; the reward and coin events before them are not
    // pinned here.
    const std::vector<std::string> tail(trace.end() - 2, trace.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"PackageCollected", "OnForkFinished"}));
    EXPECT_EQ(tallo.BannerHideCount(), banner);
}

// NoThanks is called without waiting for the skip button, as the handler itself does not depend on
// the delay.
TEST_F(BonusScreens, DecliningThePackagesGoesOnWithoutAVideo) {
    auto* packs = Screen<UI::BonusPackageUIController>("ui/screens/BonusPackage.json");
    ASSERT_NE(packs, nullptr);
    const int banner = tallo.BannerHideCount();
    events.ShowPacks.Raise();
    packs->NoThanks();
    EXPECT_EQ(trace, (std::vector<std::string>{"OnForkFinished"}));
    EXPECT_FALSE(packs->IsShowed());
    EXPECT_EQ(videos, 0);
    EXPECT_EQ(tallo.BannerHideCount(), banner);
}

// The setting must be in place before the screen is built and the package arrives. The raised
// amount of 10 is a valid reward, so only the setting can keep the screen closed.
TEST_F(BonusScreens, WithoutCoinsTheOpeningScreenIgnoresPackages) {
    auto remote = AllOn();
    remote.gameplay_lamp = 0;
    Remote(remote);
    auto* opening = Screen<UI::BonusPackageOpenUiController>("ui/screens/BonusPackageOpen.json");
    ASSERT_NE(opening, nullptr);
    events.PackageRewarded.Raise(10, true);
    EXPECT_FALSE(opening->IsShowed());
}

// Both passes must end with the same two events. With fake loading they come after the 1.5 s
// progress bar; without it they are raised inside OnRewardWatched, before another frame runs. An
// unwatched reward, reported as false, is not passed on.
TEST_F(BonusScreens, TheNewLevelsOfferEndsAfterItsFakeLoadingOrAtOnce) {
    auto curve = std::make_shared<Animations::AnimationConfig>();
    curve->m_duration = 1.5f;
    config.m_openNewLevelsConfigs->m_progressAnimation = curve;
    for (bool fake : {true, false}) {
        SCOPED_TRACE(fake);
        config.m_ui->m_showFakeLoading = fake;
        trace.clear();
        auto* offer = Screen<UI::OpenNewLevelsUiController>("ui/screens/OpenNewLevels.json");
        ASSERT_NE(offer, nullptr);
        int watched = 0;
        offer->RewardWatched.Subscribe(owner, [&] { ++watched; });
        EXPECT_TRUE(offer->IsShowed());
        offer->OnRewardWatched(false);
        EXPECT_EQ(watched, 0);
        offer->OnRewardWatched(true);
        EXPECT_EQ(watched, 1);
        if (fake) {
            EXPECT_EQ(offer->m_uiLoading->Alpha(), 1);
            EXPECT_EQ(offer->m_progressBar->FillAmount(), 0);
            EXPECT_TRUE(trace.empty());
            // 0.75 s rounds to 23 frames, about 0.767 s, so the bar stands near 0.51 of its 1.5 s;
            // the tolerance of 0.05 covers that. One more second takes it past the end.
            Seconds(0.75f);
            EXPECT_NEAR(offer->m_progressBar->FillAmount(), 0.5f, 0.05f);
            Seconds(1);
        }
        EXPECT_EQ(trace, (std::vector<std::string>{"OnNewLevelsLoaded", "OnForkFinished"}));
        EXPECT_FALSE(offer->IsShowed());
        // Each pass builds its own offer, so this one is removed before the next is made with the
        // other setting.
        offer->Object().Destroy();
    }
}
