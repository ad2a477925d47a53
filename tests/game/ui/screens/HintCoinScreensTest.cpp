/*
 * Plays the hint button and the coin screens through both ways of paying for a hint: with coins
 * when Make gets 1, by a rewarded video when it gets 0. A test builds its screens with Make,
 * raises events or clicks buttons, runs engine time, then reads the recorded event names, the
 * coins in data and which screens are up. Being short of coins leads first to the video offer and,
 * once that closes, to the get-coins screen; a watched video leads to the collect screen instead.
 * Tests that loop over cases call NextCase before they build the next set of screens.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ScreensWorld.h"
#include "game/economy/CoinsConfig.h"
#include "game/core/GameEvents.h"
#include "game/core/HeaderEvents.h"
#include "game/core/TimeChallengeEvents.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/screens/GetCoinsController.h"
#include "game/ui/screens/HintButtonController.h"
#include "game/ui/screens/HintVideoUiController.h"
#include "game/ui/screens/HintsAddUiController.h"
#include "game/ui/screens/LevelUiController.h"

namespace {

// Make sets these pointers anew, so a pointer copied before another Make still names the earlier
// screen.
struct HintScreens : ::testing::Test, screensworld::World {
    UI::Elements::HintButtonController* hint = nullptr;
    HintsAddUiController* collect = nullptr;
    UI::HintVideoUiController* video = nullptr;
    UI::GetCoinsController* getCoins = nullptr;

    // The level screen's hint button, shown, and the three coin screens.
    void Make(int lamp) {
        // The remote values go to Start before the first screen is made, so the screens come up
        // already in the chosen way of paying.
        TalloGameConfig remote;
        remote.gameplay_lamp = lamp;
        Start(remote);
        auto* level = Screen<UI::LevelUiController>("ui/screens/LevelUi.json");
        collect = Screen<HintsAddUiController>("ui/screens/HintsAdd.json");
        getCoins = Screen<UI::GetCoinsController>("ui/screens/GetCoins.json");
        video = Screen<UI::HintVideoUiController>("ui/screens/HintVideo.json");
        hint = level->m_hintButton;
        // No level is started here to bring the button up, so it is enabled by hand and given half
        // a second to appear in full.
        hint->Enable();
        engine.RunSeconds(0.5);
    }
    // Subscribed once for the whole test rather than in Make, which the case loops call several
    // times; otherwise one press could be recorded more than once.
    HintScreens() {
        Listen(events.NormalGameEvents->OnHintClicked, "OnHintClicked");
        Listen(events.NormalGameEvents->OnAskPointsHint, "OnAskPointsHint");
        Listen(events.NotEnoughCoins, "NotEnoughCoins");
    }
    bool HintShown() const { return autoplay::FullyShown(*hint->button); }
};

} // namespace

// The hint cost is 25. With exactly 25 coins the hint is bought and 0 are left, with 32 coins 7
// are left, and with 24 nothing is taken and NotEnoughCoins is raised instead.
TEST_F(HintScreens, BuyingWithCoinsPaysTheCostOrAsksForCoins) {
    struct Case {
        int coins;
        bool videoReady;
        std::vector<std::string> raised;
        int left;
    };
    const int cost = 25;
    const Case cases[] = {
        {cost, true, {"OnHintClicked", "OnAskPointsHint"}, 0},
        {cost + 7, false, {"OnAskPointsHint"}, 7}, // no video placement: no hint click counted
        {cost - 1, true, {"NotEnoughCoins"}, cost - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        // Set before Make, so the cost is in place however early a screen reads it.
        config.coinsConfig->m_hintCost = cost;
        Make(1);
        RewardedReady(c.videoReady);
        engine.RunFrames(2);
        data.SetCoins(c.coins);
        // Cleared after the set-up, so the comparison below sees only what the press raised.
        raised.clear();
        hint->button->Click();
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(data.Coins(), c.left);
        bool bought = c.coins >= cost;
        engine.RunSeconds(1);
        EXPECT_EQ(HintShown(), !bought); // a bought hint puts its button away at once
        EXPECT_EQ(video->IsShowed(), !bought);
        // The get-coins screen waits for the video offer in front of it to close.
        EXPECT_FALSE(getCoins->IsShowed());
        // Turning the video offer down is what lets the get-coins screen up; it has waited behind
        // it since the press.
        if (!bought) {
            video->m_backButton->Click();
            engine.RunSeconds(0.5);
            EXPECT_TRUE(getCoins->IsShowed());
            EXPECT_EQ(getCoins->m_amountText->Text(), "+50");
        }
        NextCase();
    }
}

TEST_F(HintScreens, WithoutCoinsTheHintIsPaidByAVideoAndShownOnlyWhenWatched) {
    Make(0);
    // Either way of hiding the count will do: its object switched off or the label not visible.
    EXPECT_FALSE(hint->hintCount->Object().ActiveSelf() && hint->hintCount->Visible());
    hint->button->Click();
    EXPECT_TRUE(hint->IsLoading());
    EXPECT_EQ(raised, std::vector<std::string>{"OnHintClicked"});
    engine.RunSeconds(1);
    EXPECT_EQ(raised, std::vector<std::string>{"OnHintClicked"}); // still playing
    // Seven seconds after the press the video is over, and only now is the hint itself asked for.
    // OnHintClicked marks the press and OnAskPointsHint the reward, so their order shows that
    // nothing was given early.
    engine.RunSeconds(6);
    EXPECT_EQ(raised, (std::vector<std::string>{"OnHintClicked", "OnAskPointsHint"}));
    EXPECT_FALSE(hint->IsLoading());
    engine.RunSeconds(0.5);
    EXPECT_FALSE(HintShown());
}

// With no rewarded video ready the press leaves a request pending, and each of these events has to
// drop it. A request that outlived its line could hand out a hint for a level already solved or
// left.
TEST_F(HintScreens, AGoodLineAModeChangeOrTheTimeoutCancelsAPendingHintVideo) {
    struct Case {
        const char* name;
        std::function<void(EventManager&)> raise;
        bool buttonStays; // the level screen puts the button away on a good line
    };
    const Case cases[] = {
        {"good line", [](EventManager& e) { e.NormalGameEvents->OnLineGood.Raise(); }, false},
        {"challenge good line", [](EventManager& e) { e.ChallengeGameEvents->OnLineGood.Raise(); }, true},
        {"mode ended", [](EventManager& e) { e.NormalGameEvents->EndedGameMode.Raise(); }, true},
        {"timeout", [](EventManager& e) { e.ChallengeModeEvents->UpdateTimer(0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(0);
        RewardedReady(false);
        engine.RunFrames(2);
        raised.clear();
        hint->button->Click(); // waits for a video to load, rechecking
        ASSERT_TRUE(tallo.IsRewardAwaited());
        c.raise(events);
        // No frame is run after the raise, so the request and the loading state have to be dropped
        // inside the event itself.
        EXPECT_FALSE(tallo.IsRewardAwaited());
        EXPECT_FALSE(hint->IsLoading());
        engine.RunSeconds(1);
        EXPECT_EQ(HintShown(), c.buttonStays);
        // Neither event came: the click is not counted without a ready video, and a cancelled
        // request gives no hint.
        EXPECT_TRUE(raised.empty());
        NextCase();
    }
}

// Every press starts again from 3 coins, so 53 both times shows that each press adds 50, the
// second no less than the first.
TEST_F(HintScreens, TheGetCoinsScreenGivesFiftyCoinsPerPress) {
    Make(1);
    for (int press = 1; press <= 2; ++press) {
        data.SetCoins(3);
        events.NotEnoughCoins.Raise();
        engine.RunSeconds(0.5);
        video->Hide(); // the video offer turned down
        engine.RunSeconds(0.5);
        ASSERT_TRUE(autoplay::FullyShown(*getCoins->m_getButton));
        EXPECT_TRUE(autoplay::FullyShown(*getCoins->m_closeButton));
        EXPECT_EQ(getCoins->m_amountText->Text(), "+50");
        getCoins->m_getButton->Click();
        EXPECT_EQ(data.Coins(), 53);
        EXPECT_FALSE(getCoins->IsShowed());
    }
    // Coins no longer short by the time the offer in front closes: no get-coins screen.
    events.NotEnoughCoins.Raise();
    // The second press left 53 coins, which is what the get-coins screen finds when the offer
    // closes.
    engine.RunSeconds(0.5);
    video->Hide();
    engine.RunSeconds(0.5);
    EXPECT_FALSE(getCoins->IsShowed());
}

// Follows 40 coins from the offer to the counter. They are stored when the video ends, announced
// and sent flying when the player collects, and the screen closes only once the flight is reported
// over.
TEST_F(HintScreens, AVideoForCoinsOpensTheCollectScreenWhichCreditsThemOnCollect) {
    Make(1);
    data.SetCoins(0);
    std::vector<int> announced;
    events.OnCoinsUpdated.Subscribe(*this, [&](int, int n) { announced.push_back(n); });
    std::vector<int> flights;
    events.HeaderPanelEvents->PlayCoinsFlightEffect.Subscribe(*this, [&](engine::SceneObject*, int n) { flights.push_back(n); });
    events.NotEnoughCoins.Raise();
    engine.RunSeconds(0.5);
    EXPECT_EQ(video->m_coinsText->Text(), "Watch a video for 40 coins");
    ASSERT_TRUE(autoplay::FullyShown(*video->m_videoButton));
    EXPECT_TRUE(autoplay::FullyShown(*video->m_backButton));
    video->m_videoButton->Click();
    engine.RunSeconds(7);
    EXPECT_FALSE(video->IsShowed());
    ASSERT_TRUE(collect->IsShowed());
    EXPECT_EQ(collect->m_hintCount->Text(), "+40");
    EXPECT_TRUE(autoplay::FullyShown(*collect->m_buttonOnlyCollect));
    EXPECT_FALSE(collect->m_buttonCollectAndNext->Visible());
    EXPECT_EQ(data.Coins(), 40); // the player's once the video ended
    EXPECT_TRUE(announced.empty()); // the counter waits for the coins to fly in
    collect->m_buttonOnlyCollect->Click();
    EXPECT_EQ(flights, std::vector<int>{40});
    // Still 40: collecting announces coins that are already stored and does not add them a second
    // time.
    EXPECT_EQ(data.Coins(), 40);
    EXPECT_EQ(announced, std::vector<int>{40});
    // The test reports the end of the flight itself, and the collect screen closes on that event.
    events.HeaderPanelEvents->CoinsEndCollect.Raise();
    EXPECT_FALSE(collect->IsShowed());
}

TEST_F(HintScreens, CoinsShownButNotCollectedAreCreditedWhenTheScreenGoes) {
    Make(1);
    data.SetCoins(5);
    events.CoinsRewarded.Raise(30, true);
    collect->Object().Destroy();
    // Carries out the destruction now, so the coins can be checked without running a frame. 5 + 30
    // = 35 means the reward was neither lost nor counted twice.
    engine.ActiveScene().FlushDestroyed();
    EXPECT_EQ(data.Coins(), 35);
}

TEST_F(HintScreens, TheCollectScreenGivesNothingWithoutTheCoinEconomy) {
    Make(0);
    auto* noCoins = Screen<HintsAddUiController>("ui/screens/HintsAdd.json");
    data.SetCoins(5);
    // Emptied first, so the message found below can only come from this raise.
    engine::Log::Clear();
    events.CoinsRewarded.Raise(30, false);
    EXPECT_TRUE(engine::Log::Contains("Trying to give player currency in no-currency mode"));
    EXPECT_EQ(noCoins->coins, 0);
    EXPECT_FALSE(noCoins->m_buttonOnlyCollect->Visible());
    noCoins->Object().Destroy();
    // The screen held 0 coins, so its going adds nothing and the 5 stay.
    engine.ActiveScene().FlushDestroyed();
    EXPECT_EQ(data.Coins(), 5);
}
