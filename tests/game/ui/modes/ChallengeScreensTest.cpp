/*
 * Checks the challenge menu, the start screen, the running panel, the first-challenge popup, the
 * coming-soon screen and the stage marker. Most tests follow one path: store progress in the data
 * manager, set the remote switches if needed, raise the event that opens or refreshes a screen,
 * then read its view models and widgets. Clicks are checked by what they leave behind, such as the
 * current mode's events, the trace of raised events, the number of videos shown and the pages
 * opened. A second fixture builds longer challenge lists to test the paging of the menu.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "ModeScreensWorld.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"
#include "game/core/GameEvents.h"
#include "game/core/TimeChallengeEvents.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/SocialConfig.h"
#include "game/ui/modes/ChallengeItem.h"
#include "game/ui/modes/ChallengeStartUiController.h"
#include "game/ui/modes/ChallengeUiController.h"
#include "game/ui/modes/ChallengesMenuController.h"
#include "game/ui/modes/ChallengePopupController.h"
#include "game/ui/modes/ComingSoonUiController.h"
#include "game/ui/modes/StageItem.h"

using modes_screens::World;
using State = UI::ChallengeViewModel::State;

namespace {

struct ChallengeScreens : ::testing::Test, World {
    // The ASSERT belongs in SetUp because a fatal failure here keeps the test body from running.
    // The lists are filled before any screen is made, since the menu creates its entries from
    // them.
    void SetUp() override {
        ASSERT_TRUE(ok);
        // The first numbers are the unlock level, the seconds and the pictures to finish: the
        // second challenge opens at level 12 and asks for 4 pictures in 75 seconds.
        AddChallenge(*challenges, 6, 60, 3, 0);
        AddChallenge(*challenges, 12, 75, 4, 3);
        AddChallenge(*challenges, 20, 90, 5, 5);
        // The alternative list is shorter and opens later, at level 30, so a switch to it shows in
        // the first entry and leaves the other two without a counterpart.
        AddChallenge(*altChallenges, 30, 60, 3, 1);
    }
    UI::ChallengesMenuController* Menu() { return Screen<UI::ChallengesMenuController>("ui/screens/ChallengesMenu.json"); }
    UI::ChallengeStartUiController* Start() {
        return Screen<UI::ChallengeStartUiController>("ui/screens/ChallengeStart.json");
    }
};

} // namespace

TEST_F(ChallengeScreens, EntriesShowLockedUnlockedAndCompletedFromTheStoredLevel) {
    auto* menu = Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 3u);
    // A best score is what marks a challenge as won.
    data.SetChallengeBestScore(0, 41.f);
    struct Case {
        int storedLevel;
        State first, second, third;
        bool secondDot;
    };
    // The entries open at levels 6, 12 and 20. At 5 even the won one stays locked, at 11 it counts
    // as completed while the second is one level short, and at 12 the second opens, so reaching
    // the unlock level is enough.
    for (const Case& c : {Case{5, State::Locked, State::Locked, State::Locked, false},
                          Case{11, State::Completed, State::Locked, State::Locked, false},
                          Case{12, State::Completed, State::Unlocked, State::Locked, true}}) {
        SCOPED_TRACE(c.storedLevel);
        data.SetLevelNumber(c.storedLevel);
        // The entries take their state from the data when this event arrives, so it has to follow
        // each change.
        events.ChallengeMenuShow.Raise();
        EXPECT_EQ(menu->items[0]->ViewModel().CurrentState(), c.first);
        EXPECT_EQ(menu->items[1]->ViewModel().CurrentState(), c.second);
        EXPECT_EQ(menu->items[2]->ViewModel().CurrentState(), c.third);
        // The dot needs both an unlocked challenge and an unused free start.
        EXPECT_EQ(menu->items[1]->ViewModel().HasNotification(), c.secondDot);
        EXPECT_EQ(menu->items[1]->m_notification->ActiveSelf(), c.secondDot);
        EXPECT_EQ(menu->items[1]->m_lockElement->ActiveSelf(), c.second == State::Locked);
    }
    // The free start used: no dot any more.
    data.UseFreeChallenge(1);
    events.ChallengeMenuShow.Raise();
    EXPECT_FALSE(menu->items[1]->ViewModel().HasNotification());
    EXPECT_EQ(menu->items[0]->m_bestTimeText->Text(), "Best time: 41 s");
}

// The card's parts, finished and unfinished: everything stays on the card, the best
// time and the play badge keep off the gift, and the labels keep off it too.
TEST_F(ChallengeScreens, AFinishedChallengesCardKeepsItsBestTimeInsideAndThePlayBadgeOffTheGift) {
    auto* menu = Menu();
    ASSERT_NE(menu, nullptr);
    // Level 12 leaves the first entry completed and the second merely unlocked, so both forms of
    // the card get measured.
    data.SetLevelNumber(12);
    // A three-digit time makes a longer line than the 41 s used above, and so a harder fit.
    data.SetChallengeBestScore(0, 148.f);
    events.ChallengeMenuShow.Raise();
    Frames(1);
    // A missing part is reported by its path and then measured as an empty rectangle, so the loop
    // can go on to the remaining parts.
    auto rectOf = [](UI::ChallengeItem& item, const char* path) {
        auto* object = item.Object().Find(path);
        EXPECT_NE(object, nullptr) << path;
        auto* rect = object ? engine::RectTransform::Of(*object) : nullptr;
        return rect ? rect->WorldRect() : engine::Rect{};
    };
    // Touching the edge still counts as inside.
    auto inside = [](const engine::Rect& a, const engine::Rect& outer) {
        return a.x >= outer.x && a.y >= outer.y && a.x + a.width <= outer.x + outer.width &&
               a.y + a.height <= outer.y + outer.height;
    };
    // The comparisons are strict, so parts that only touch do not overlap: one ending at x = 10
    // and another starting there give 10 < 10, which is false.
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    ASSERT_EQ(menu->items[0]->ViewModel().CurrentState(), State::Completed);
    ASSERT_EQ(menu->items[1]->ViewModel().CurrentState(), State::Unlocked);
    for (auto* item : {menu->items[0], menu->items[1]}) {
        const engine::Rect card = rectOf(*item, "Card");
        const engine::Rect gift = rectOf(*item, "Card/Package");
        // The parts under Card/Completed are measured on the unfinished card too, so they must fit
        // in both states.
        for (const char* part : {"Card/Badge", "Card/Time", "Card/Levels", "Card/Package", "Card/Available",
                                 "Card/Completed/Trophy", "Card/Completed/Best"})
            EXPECT_TRUE(inside(rectOf(*item, part), card)) << part << " runs past the card";
        for (const char* part : {"Card/Time", "Card/Levels", "Card/Available", "Card/Completed/Trophy",
                                 "Card/Completed/Best"})
            EXPECT_FALSE(overlap(rectOf(*item, part), gift)) << part << " covers the gift";
    }
    EXPECT_EQ(menu->items[0]->m_bestTimeText->Text(), "Best time: 148 s");
}

TEST_F(ChallengeScreens, ALockedEntryIgnoresClicksAndAnUnlockedOneOpensItsStartScreen) {
    auto* menu = Menu();
    ASSERT_NE(menu, nullptr);
    // One level short of the second challenge's 12, and past the first one's 6.
    data.SetLevelNumber(11);
    events.ChallengeMenuShow.Raise();
    ASSERT_TRUE(menu->IsShowed());
    menu->items[1]->OnClicked();
    EXPECT_TRUE(trace.empty() || !Saw("ShowChallengeStart"));
    EXPECT_TRUE(menu->IsShowed());
    // One click does three things: it stores the challenge's index, raises the event for the start
    // screen and hides the menu.
    menu->items[0]->OnClicked();
    EXPECT_EQ(data.CurrentChallengeIndex(), 0);
    EXPECT_TRUE(Saw("ShowChallengeStart"));
    EXPECT_FALSE(menu->IsShowed());
}

TEST_F(ChallengeScreens, ACompletedChallengeAboveTheStoredLevelOfTheAlternativeListIsLocked) {
    auto* menu = Menu();
    ASSERT_NE(menu, nullptr);
    // Above all three unlock levels of the normal list, but below the 30 of the alternative one.
    data.SetLevelNumber(25);
    events.ChallengeMenuShow.Raise();
    auto remote = AllOn();
    // The list is switched after the menu has made its three entries; the next event refreshes
    // them against a list of one.
    remote.gameplay_altSequence = 1;
    Remote(remote);
    // The score makes the first challenge a won one, yet 25 is below 30, and the lock takes
    // precedence over the win.
    data.SetChallengeBestScore(0, 30.f);
    events.ChallengeMenuShow.Raise();
    EXPECT_EQ(menu->items[0]->ViewModel().CurrentState(), State::Locked);
    EXPECT_EQ(menu->items[0]->ViewModel().UnlockLevel(), 30);
    // The entries made for the longer list stay as they were.
    EXPECT_EQ(menu->items[1]->ViewModel().UnlockLevel(), 12);
}

TEST_F(ChallengeScreens, WithoutCoinsNoPackageIsShownAndTheLabelsTakeItsRoom) {
    auto* menu = Menu();
    ASSERT_NE(menu, nullptr);
    auto* item = menu->items[0];
    // Read before the first event, so it is the position set in the screen's template.
    const auto timeBefore = item->m_timerDurationTransform->AnchoredPosition();
    events.ChallengeMenuShow.Raise();
    EXPECT_TRUE(item->ViewModel().PackageImageEnabled());
    EXPECT_TRUE(item->m_packageImage->Enabled());
    EXPECT_EQ(item->m_timerDurationTransform->AnchoredPosition().x, timeBefore.x);

    auto remote = AllOn();
    // This switch turns the coins off. The package then has nothing to offer, and the labels move
    // to the offsets configured for a card without it.
    remote.gameplay_lamp = 0;
    Remote(remote);
    events.ChallengeMenuShow.Raise();
    EXPECT_FALSE(item->ViewModel().PackageImageEnabled());
    EXPECT_FALSE(item->m_packageImage->Enabled());
    EXPECT_EQ(item->m_timerDurationTransform->AnchoredPosition().x, item->m_timerOffsetWithoutPackage.x);
    EXPECT_EQ(item->m_timerDurationTransform->AnchoredPosition().y, item->m_timerOffsetWithoutPackage.y);
    auto* levels = engine::RectTransform::Of(item->m_levelCountText->Object());
    EXPECT_EQ(levels->AnchoredPosition().y, item->m_levelCountOffsetWithoutPackage.y);
}

TEST_F(ChallengeScreens, TheFirstStartIsFreeAndLaterOnesCostAVideo) {
    auto* start = Start();
    ASSERT_NE(start, nullptr);
    data.SetLevelNumber(12);
    // Index 1 is the second challenge. The header shows the index plus one, and the description
    // takes its 4 pictures and 75 seconds from the list.
    data.SetCurrentChallengeIndex(1);
    events.ShowChallengeStart.Raise();
    EXPECT_FALSE(start->m_videoIcon->ActiveSelf());
    EXPECT_EQ(start->m_headerText->Text(), "Challenge 2");
    EXPECT_EQ(start->m_descriptionText->Text(), "Finish 4 pictures in 75 seconds!");
    // A free start is immediate: the mode changes, the screen closes and the free start is used up
    // within this call.
    start->StartChallenge();
    EXPECT_EQ(events.CurrentGameEvents, events.ChallengeGameEvents.get());
    EXPECT_FALSE(start->IsShowed());
    EXPECT_FALSE(data.HasFreeChallenge(1));
    EXPECT_EQ(videos, 0); // the start interstitial is switched off

    // The free start is gone and the challenge not won: a video pays for the next start.
    events.SwitchGameMode(GameMode::Normal);
    events.ShowChallengeStart.Raise();
    EXPECT_TRUE(start->m_videoIcon->ActiveSelf());
    start->StartChallenge();
    EXPECT_TRUE(tallo.IsRewardAwaited());
    // The mode must not change while the video is still running; it follows once the reward has
    // arrived.
    EXPECT_EQ(events.CurrentGameEvents, events.NormalGameEvents.get());
    Seconds(3);
    EXPECT_FALSE(tallo.IsRewardAwaited());
    EXPECT_EQ(events.CurrentGameEvents, events.ChallengeGameEvents.get());
    EXPECT_FALSE(start->IsShowed());
}

TEST_F(ChallengeScreens, AFreeStartWithItsSwitchOnAlsoAsksForTheStartInterstitial) {
    auto* start = Start();
    ASSERT_NE(start, nullptr);
    auto remote = AllOn();
    // The one difference from the free start above, where this placement is off and no video is
    // counted.
    remote.ad_place_challengeStart = 1;
    Remote(remote);
    data.SetLevelNumber(6);
    events.ShowChallengeStart.Raise();
    start->StartChallenge();
    EXPECT_EQ(videos, 1);
    // Nothing waits for it.
    EXPECT_EQ(events.CurrentGameEvents, events.ChallengeGameEvents.get());
}

TEST_F(ChallengeScreens, ADeclinedVideoLeavesTheStartScreenAndKeepsNoFreeStart) {
    auto* start = Start();
    ASSERT_NE(start, nullptr);
    // With this set-up the request ends without a reward: nothing is awaited right after the
    // click, the screen stays open and the mode stays normal.
    Tallo::Ads().Configure(TalloAdFormat::Rewarded, {false, 1.0, 0, 5.0, 2.0, false, 0});
    // Uses up the free start, so that a video is the only way left to begin.
    data.UseFreeChallenge(0);
    events.ShowChallengeStart.Raise();
    start->StartChallenge();
    EXPECT_FALSE(tallo.IsRewardAwaited());
    EXPECT_TRUE(start->IsShowed());
    EXPECT_EQ(events.CurrentGameEvents, events.NormalGameEvents.get());
    // Back returns to the menu in the normal mode.
    start->OnClickBack();
    EXPECT_FALSE(start->IsShowed());
    EXPECT_TRUE(Saw("ChallengeMenuShow"));
}

TEST_F(ChallengeScreens, TheCountdownFillsTintsAndTurnsTheClockHand) {
    auto* panel = Screen<UI::ChallengeUiController>("ui/screens/ChallengePanel.json");
    ASSERT_NE(panel, nullptr);
    events.SwitchGameMode(GameMode::Challenge);
    EXPECT_TRUE(panel->IsShowed());
    // The timer is transparent until StartTimer gives it a duration to count from.
    EXPECT_EQ(panel->m_timerElement->Alpha(), 0);
    events.ChallengeModeEvents->StartTimer(40);
    EXPECT_EQ(panel->m_timerElement->Alpha(), 1);
    // 10 of 40 seconds is a quarter: the bar fills to 0.25, the counter reads 10, and the hand
    // stands at a quarter of 360 degrees, which is 90.
    events.ChallengeModeEvents->UpdateTimer(10);
    EXPECT_FLOAT_EQ(panel->m_timerBar->FillAmount(), 0.25f);
    EXPECT_EQ(panel->m_timerCounter->Text(), "10");
    // The blend runs from the end colour at 0 through the middle colour to the start colour at 1.
    // At 0.25 it lies midway between end and middle, so each channel checked is the average of
    // those two.
    const auto halfway = UI::ChallengeUiController::ProgressColor(0.25f, panel->m_startProgressColor,
                                                                  panel->m_middleProgressColor,
                                                                  panel->m_endProgressColor);
    const auto end = panel->m_endProgressColor, middle = panel->m_middleProgressColor;
    EXPECT_NEAR(halfway.r, (end.r + middle.r) / 2, 1e-5);
    EXPECT_NEAR(halfway.g, (end.g + middle.g) / 2, 1e-5);
    // The panel has to tint its bar with the same function, not just offer it.
    EXPECT_NEAR(panel->m_progressBack->GetColor().g, halfway.g, 1e-5);
    EXPECT_NEAR(panel->m_clockArrow->LocalRotation(), 90.f, 1e-4);
    // The ends of the blend: the start colour with all the time left, the end colour with none.
    EXPECT_NEAR(UI::ChallengeUiController::ProgressColor(1, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}).r, 1, 1e-6);
    EXPECT_NEAR(UI::ChallengeUiController::ProgressColor(0, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}).b, 1, 1e-6);
    // A win hides the panel.
    events.ChallengeModeEvents->Win();
    EXPECT_FALSE(panel->IsShowed());
}

TEST_F(ChallengeScreens, TheRunningPanelShowsThePrizeUntilItIsWonAndBackLeavesForTheMenu) {
    auto* panel = Screen<UI::ChallengeUiController>("ui/screens/ChallengePanel.json");
    ASSERT_NE(panel, nullptr);
    // The challenge is chosen before the mode switch, on which the panel shows itself and its
    // prize.
    data.SetCurrentChallengeIndex(1);
    events.SwitchGameMode(GameMode::Challenge);
    EXPECT_TRUE(panel->m_packagePreview->Enabled());
    data.SetChallengeCompletedImages(1);
    // The count is stored first and announced second. One of the challenge's 4 pictures gives
    // "1/4" and a bar at 0.25.
    events.ChallengeModeEvents->ChangedChallengeCompletedImages();
    EXPECT_EQ(panel->m_stageProgressText->Text(), "1/4");
    EXPECT_FLOAT_EQ(panel->m_stageProgressBar->FillAmount(), 0.25f);

    // The score marks the challenge as won, so entering the mode again shows no prize.
    data.SetChallengeBestScore(1, 50);
    events.SwitchGameMode(GameMode::Challenge);
    EXPECT_FALSE(panel->m_packagePreview->Enabled());

    auto remote = AllOn();
    // With this switch on, leaving costs one video. The way back then hides the panel, returns to
    // the normal mode and opens the menu.
    remote.ad_place_challengeBack = 1;
    Remote(remote);
    panel->OnClickBack();
    EXPECT_EQ(videos, 1);
    EXPECT_TRUE(Saw("ChallengeMenuShow"));
    EXPECT_EQ(events.CurrentGameEvents, events.NormalGameEvents.get());
    EXPECT_FALSE(panel->IsShowed());
}

TEST_F(ChallengeScreens, ComingSoonRestartsFromTheFirstLevelAndOpensTheSocialPagesSafely) {
    auto* soon = Screen<UI::ComingSoonUiController>("ui/screens/ComingSoon.json");
    ASSERT_NE(soon, nullptr);
    data.SetEndType(EndType::ComingSoonScreen);
    data.SetLevelNumber(59);
    events.GameCompleted.Raise();
    EXPECT_TRUE(soon->IsShowed());
    soon->OnFacebookClicked();
    soon->OnInstagramClicked();
    // The list is in the order of the clicks, one page for each.
    EXPECT_EQ(platform.opened,
              (std::vector<std::string>{"https://example.org/social", "https://example.org/gallery"}));
    soon->OnRestartClicked();
    EXPECT_FALSE(soon->IsShowed());
    // The stored level counts from 0 and the shown one from 1.
    EXPECT_EQ(data.LevelNumber(), 0);
    EXPECT_EQ(data.LevelShownNumber(), 1);
    // The whole trace is compared, so an extra recorded event or a different order fails too.
    EXPECT_EQ(trace, (std::vector<std::string>{"GameRestarted", "OnGameLoaded"}));
}

TEST_F(ChallengeScreens, ComingSoonShowsOnlyTheSocialButtonsThatHaveAnAddress) {
    auto* soon = Screen<UI::ComingSoonUiController>("ui/screens/ComingSoon.json");
    ASSERT_NE(soon, nullptr);
    auto* follow = soon->Object().Find("SafeArea/Panel/Follow");
    struct Case {
        std::string facebook, instagram;
        bool facebookShown, instagramShown, followShown;
    };
    // The Follow group belongs to both buttons: it goes when neither has an address and stays when
    // either one does.
    for (const auto& c : std::vector<Case>{{"", "", false, false, false},
                                           {"https://example.org/social", "", true, false, true},
                                           {"", "https://example.org/gallery", false, true, true}}) {
        // The addresses change while the screen is hidden, so Show has to read them again each
        // time instead of keeping what it found at Init.
        config.m_socialConfig->m_facebookPage = c.facebook;
        config.m_socialConfig->m_instagramPage = c.instagram;
        soon->Show();
        Seconds(0.5f);
        EXPECT_EQ(soon->m_facebookButton->Object().ActiveInHierarchy(), c.facebookShown) << c.facebook;
        EXPECT_EQ(soon->m_instagramButton->Object().ActiveInHierarchy(), c.instagramShown) << c.instagram;
        EXPECT_EQ(follow->ActiveInHierarchy(), c.followShown);
        soon->Hide();
        Seconds(0.5f);
    }
}

TEST(SocialPages, OnlyWebAddressesAreKeptAndNoneShipsAsAPlaceholder) {
    engine::ConfigStore store;
    SocialConfig shipped;
    // Fill accepts the https address and turns the file: and javascript: ones into empty strings,
    // the same value as having no page.
    store.Fill(shipped, nlohmann::json::parse(R"({"m_facebookPage": "file:///etc/passwd", "m_instagramPage": "javascript:x",
                                                "m_marketPage": "https://example.org/store"})"));
    EXPECT_EQ(shipped.FacebookPage(), "");
    EXPECT_EQ(shipped.InstagramPage(), "");
    EXPECT_EQ(shipped.MarketPage(), "https://example.org/store");
    // The shipped addresses are real pages or none (their buttons then stay hidden).
    std::ifstream file(DRAWFIX_SOURCE_DIR "/assets/config/SocialConfig.json");
    auto doc = nlohmann::json::parse(file);
    // Goes over every entry, so a page added later is covered too. Each value must be a string, as
    // get throws on other types.
    for (auto& [key, value] : doc.items())
        EXPECT_EQ(value.get<std::string>().find("example."), std::string::npos) << key;
}

TEST_F(ChallengeScreens, TheFirstChallengePopupClosesWithItsButtonAndLeavesTheStartScreenUp) {
    auto* start = Start();
    auto* popup = Screen<UI::ChallengePopupController>("ui/screens/ChallengePopup.json");
    ASSERT_NE(popup, nullptr);
    data.SetLevelNumber(6);
    // The start screen opens first and the popup comes on top of it, so that closing the popup can
    // be seen to leave the screen below alone.
    events.ShowChallengeStart.Raise();
    events.OfferedChallenge.Raise();
    EXPECT_TRUE(popup->IsShowed());
    Seconds(0.5f);
    popup->m_okButton->Click();
    EXPECT_FALSE(popup->IsShowed());
    EXPECT_TRUE(start->IsShowed());
}

TEST(StageMarker, ShowsItsDoneMarkAndConnectorFromItsViewModel) {
    // The marker needs no screen template or managers: a bare engine will do, with the mark and
    // the connector assigned by hand.
    engine::Engine engine;
    auto& object = engine.ActiveScene().CreateObject("Stage");
    auto& done = engine.ActiveScene().CreateObject("Done");
    auto& connector = engine.ActiveScene().CreateObject("Connector");
    auto& stage = object.AddComponent<UI::StageItem>();
    stage.m_done = &done;
    stage.m_nextConnector = &connector;
    struct Case {
        bool isLast, isDone, isShown;
    };
    // The last stage has no connector to a next one. In the third case the stage itself is hidden
    // while its mark and connector are still set; they are separate root objects here, so
    // ActiveSelf gives their own flags.
    for (const Case& c : {Case{false, false, true}, Case{true, true, true}, Case{false, true, false}}) {
        stage.SetViewModel({2, c.isLast, c.isDone, c.isShown});
        EXPECT_EQ(object.ActiveSelf(), c.isShown);
        EXPECT_EQ(done.ActiveSelf(), c.isDone);
        EXPECT_EQ(connector.ActiveSelf(), !c.isLast);
        EXPECT_EQ(stage.ViewModel().LevelIndex(), 2);
    }
}

namespace {

// A list longer than one page holds.
struct ChallengeMenuPages : ::testing::Test, World {
    // Returns void because the ASSERT macros need it, and hands the menu back through the member.
    void Make(int count) {
        ASSERT_TRUE(ok);
        // The values vary so that the entries differ: the first opens at level 6 with 60 seconds
        // and 3 pictures, the twelfth at 6 + 4 * 11 = 50 with 170 seconds and 6 pictures.
        for (int i = 0; i < count; ++i) AddChallenge(*challenges, 6 + 4 * i, 60.f + 10 * i, 3 + i % 4, i % 8);
        menu = Screen<UI::ChallengesMenuController>("ui/screens/ChallengesMenu.json");
        ASSERT_NE(menu, nullptr);
        data.SetLevelNumber(100); // every challenge unlocked
        events.ChallengeMenuShow.Raise();
        Frames(10);
    }
    // An object without a RectTransform gives an empty rectangle instead of a null access.
    static engine::Rect RectOf(engine::SceneObject& object) {
        auto* rect = engine::RectTransform::Of(object);
        return rect ? rect->WorldRect() : engine::Rect{};
    }
    // The entries a player sees now: active, on the screen and clear of each other.
    std::vector<int> Shown() const {
        std::vector<int> shown;
        // Being active in the hierarchy is the whole condition here; the paging test measures
        // position and overlap itself. The result holds indices into the menu's items, in
        // ascending order.
        for (size_t i = 0; i < menu->items.size(); ++i)
            if (menu->items[i]->Object().ActiveInHierarchy()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    UI::ChallengesMenuController* menu = nullptr;
};

} // namespace

TEST_F(ChallengeMenuPages, TenOrTwelveChallengesAreAllReachableAndTappablePageByPage) {
    for (int count : {10, 12}) {
        SCOPED_TRACE(count);
        // The second round would otherwise add its twelve to the ten already in the list.
        challenges->m_levels.clear();
        Make(count);
        ASSERT_EQ(menu->items.size(), static_cast<size_t>(count));
        // Ten must not fit on one page and twelve must fit on two, so a page has to hold between
        // six and nine entries.
        ASSERT_EQ(menu->PageCount(), 2);
        const engine::Rect screen{0, 0, 1080, 1920};
        // The next button's parent is the bar that a card must stay clear of.
        const engine::Rect pages = RectOf(*menu->m_nextPageButton->Object().Parent());
        std::set<int> reached;
        for (int page = 0; page < menu->PageCount(); ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(menu->Page(), page);
            // Each button hides at its own end of the list: no previous on the first page, no next
            // on the last.
            EXPECT_EQ(menu->m_previousPageButton->Visible(), page > 0);
            EXPECT_EQ(menu->m_nextPageButton->Visible(), page < menu->PageCount() - 1);
            EXPECT_EQ(menu->m_pageLabel->Text(), std::to_string(page + 1) + " / 2");
            const auto shown = Shown();
            ASSERT_FALSE(shown.empty());
            for (int i : shown) {
                ASSERT_NE(menu->items[i]->m_button, nullptr);
                const engine::Rect card = RectOf(menu->items[i]->m_button->Object());
                EXPECT_TRUE(card.x >= screen.x && card.y >= screen.y && card.x + card.width <= screen.width &&
                            card.y + card.height <= screen.height)
                    << "entry " << i << " is off the screen";
                // A card has to start at or beyond the bar's far edge in y.
                EXPECT_GE(card.y, pages.y + pages.height) << "entry " << i << " is under the page buttons";
                for (int other : shown) {
                    if (other == i) continue;
                    const engine::Rect b = RectOf(menu->items[other]->m_button->Object());
                    // Only the vertical spans are compared, so the cards of a page must form a
                    // single column; two side by side would fail.
                    EXPECT_FALSE(card.y < b.y + b.height && b.y < card.y + card.height) << i << " and " << other;
                }
                reached.insert(i);
            }
            // No click on the last page, where the next button is hidden.
            if (page < menu->PageCount() - 1) menu->m_nextPageButton->Click();
            Frames(5);
        }
        // A set keeps one copy of each index, so its size reaches the count only if no entry was
        // left out.
        EXPECT_EQ(reached.size(), static_cast<size_t>(count)); // every entry on some page
        // The last one opens its start screen; back on the first page the first one does.
        menu->items[count - 1]->m_button->Click();
        EXPECT_EQ(data.CurrentChallengeIndex(), count - 1);
        EXPECT_TRUE(Saw("ShowChallengeStart"));
        // The click above hid the menu, so it is opened again before paging back.
        events.ChallengeMenuShow.Raise();
        menu->m_previousPageButton->Click();
        Frames(5);
        EXPECT_EQ(menu->Page(), 0);
        menu->items[0]->m_button->Click();
        EXPECT_EQ(data.CurrentChallengeIndex(), 0);
        // Works on a copy of the root list, so destroying objects can't disturb the iteration. The
        // flush then removes them, and the next round's menu starts in an empty scene.
        for (auto* root : std::vector<engine::SceneObject*>(engine.ActiveScene().Roots())) root->Destroy();
        engine.ActiveScene().FlushDestroyed();
        // Otherwise the first round's ShowChallengeStart would satisfy the check in the second.
        trace.clear();
    }
}

// Six fit on one page: no page buttons.
TEST_F(ChallengeMenuPages, OnePageOfChallengesHasNoPageButtons) {
    Make(6);
    EXPECT_EQ(menu->PageCount(), 1);
    EXPECT_EQ(Shown().size(), 6u);
    EXPECT_FALSE(menu->m_previousPageButton->Visible());
    EXPECT_FALSE(menu->m_nextPageButton->Visible());
    // The label's whole object is switched off, so no "1 / 1" is left on the screen.
    EXPECT_FALSE(menu->m_pageLabel->Object().ActiveSelf());
}
