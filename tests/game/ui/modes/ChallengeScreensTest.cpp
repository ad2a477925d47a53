#include <gtest/gtest.h>

#include <fstream>

#include "ModeScreensWorld.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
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
    void SetUp() override {
        ASSERT_TRUE(ok);
        AddChallenge(*challenges, 6, 60, 3, 0);
        AddChallenge(*challenges, 12, 75, 4, 3);
        AddChallenge(*challenges, 20, 90, 5, 5);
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
    data.SetChallengeBestScore(0, 41.f);
    struct Case {
        int storedLevel;
        State first, second, third;
        bool secondDot;
    };
    for (const Case& c : {Case{5, State::Locked, State::Locked, State::Locked, false},
                          Case{11, State::Completed, State::Locked, State::Locked, false},
                          Case{12, State::Completed, State::Unlocked, State::Locked, true}}) {
        SCOPED_TRACE(c.storedLevel);
        data.SetLevelNumber(c.storedLevel);
        events.ChallengeMenuShow.Raise();
        EXPECT_EQ(menu->items[0]->ViewModel().CurrentState(), c.first);
        EXPECT_EQ(menu->items[1]->ViewModel().CurrentState(), c.second);
        EXPECT_EQ(menu->items[2]->ViewModel().CurrentState(), c.third);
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

TEST_F(ChallengeScreens, ALockedEntryIgnoresClicksAndAnUnlockedOneOpensItsStartScreen) {
    auto* menu = Menu();
    ASSERT_NE(menu, nullptr);
    data.SetLevelNumber(11);
    events.ChallengeMenuShow.Raise();
    ASSERT_TRUE(menu->IsShowed());
    menu->items[1]->OnClicked();
    EXPECT_TRUE(trace.empty() || !Saw("ShowChallengeStart"));
    EXPECT_TRUE(menu->IsShowed());
    menu->items[0]->OnClicked();
    EXPECT_EQ(data.CurrentChallengeIndex(), 0);
    EXPECT_TRUE(Saw("ShowChallengeStart"));
    EXPECT_FALSE(menu->IsShowed());
}

TEST_F(ChallengeScreens, ACompletedChallengeAboveTheStoredLevelOfTheAlternativeListIsLocked) {
    auto* menu = Menu();
    ASSERT_NE(menu, nullptr);
    data.SetLevelNumber(25);
    events.ChallengeMenuShow.Raise();
    auto remote = AllOn();
    remote.gameplay_altSequence = 1;
    Remote(remote);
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
    const auto timeBefore = item->m_timerDurationTransform->AnchoredPosition();
    events.ChallengeMenuShow.Raise();
    EXPECT_TRUE(item->ViewModel().PackageImageEnabled());
    EXPECT_TRUE(item->m_packageImage->Enabled());
    EXPECT_EQ(item->m_timerDurationTransform->AnchoredPosition().x, timeBefore.x);

    auto remote = AllOn();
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
    data.SetCurrentChallengeIndex(1);
    events.ShowChallengeStart.Raise();
    EXPECT_FALSE(start->m_videoIcon->ActiveSelf());
    EXPECT_EQ(start->m_headerText->Text(), "Challenge 2");
    EXPECT_EQ(start->m_descriptionText->Text(), "Finish 4 pictures in 75 seconds!");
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
    Tallo::Ads().Configure(TalloAdFormat::Rewarded, {false, 1.0, 0, 5.0, 2.0, false, 0});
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
    EXPECT_EQ(panel->m_timerElement->Alpha(), 0);
    events.ChallengeModeEvents->StartTimer(40);
    EXPECT_EQ(panel->m_timerElement->Alpha(), 1);
    events.ChallengeModeEvents->UpdateTimer(10);
    EXPECT_FLOAT_EQ(panel->m_timerBar->FillAmount(), 0.25f);
    EXPECT_EQ(panel->m_timerCounter->Text(), "10");
    const auto halfway = UI::ChallengeUiController::ProgressColor(0.25f, panel->m_startProgressColor,
                                                                  panel->m_middleProgressColor,
                                                                  panel->m_endProgressColor);
    const auto end = panel->m_endProgressColor, middle = panel->m_middleProgressColor;
    EXPECT_NEAR(halfway.r, (end.r + middle.r) / 2, 1e-5);
    EXPECT_NEAR(halfway.g, (end.g + middle.g) / 2, 1e-5);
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
    data.SetCurrentChallengeIndex(1);
    events.SwitchGameMode(GameMode::Challenge);
    EXPECT_TRUE(panel->m_packagePreview->Enabled());
    data.SetChallengeCompletedImages(1);
    events.ChallengeModeEvents->ChangedChallengeCompletedImages();
    EXPECT_EQ(panel->m_stageProgressText->Text(), "1/4");
    EXPECT_FLOAT_EQ(panel->m_stageProgressBar->FillAmount(), 0.25f);

    data.SetChallengeBestScore(1, 50);
    events.SwitchGameMode(GameMode::Challenge);
    EXPECT_FALSE(panel->m_packagePreview->Enabled());

    auto remote = AllOn();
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
    EXPECT_EQ(platform->opened, (std::vector<std::string>{"https://example.org/social", "https://example.org/gallery"}));
    soon->OnRestartClicked();
    EXPECT_FALSE(soon->IsShowed());
    EXPECT_EQ(data.LevelNumber(), 0);
    EXPECT_EQ(data.LevelShownNumber(), 1);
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
    for (const auto& c : std::vector<Case>{{"", "", false, false, false},
                                           {"https://example.org/social", "", true, false, true},
                                           {"", "https://example.org/gallery", false, true, true}}) {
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
    shipped.Load(nlohmann::json::parse(R"({"m_facebookPage": "file:///etc/passwd", "m_instagramPage": "javascript:x",
                                          "m_marketPage": "https://example.org/store"})"),
                 store);
    EXPECT_EQ(shipped.FacebookPage(), "");
    EXPECT_EQ(shipped.InstagramPage(), "");
    EXPECT_EQ(shipped.MarketPage(), "https://example.org/store");
    // The shipped addresses are real pages or none (their buttons then stay hidden).
    std::ifstream file(DRAWFIX_SOURCE_DIR "/assets/config/SocialConfig.json");
    auto doc = nlohmann::json::parse(file);
    for (auto& [key, value] : doc.items())
        EXPECT_EQ(value.get<std::string>().find("example."), std::string::npos) << key;
}

TEST_F(ChallengeScreens, TheFirstChallengePopupClosesWithItsButtonAndLeavesTheStartScreenUp) {
    auto* start = Start();
    auto* popup = Screen<UI::ChallengePopupController>("ui/screens/ChallengePopup.json");
    ASSERT_NE(popup, nullptr);
    data.SetLevelNumber(6);
    events.ShowChallengeStart.Raise();
    events.OfferedChallenge.Raise();
    EXPECT_TRUE(popup->IsShowed());
    Seconds(0.5f);
    popup->m_okButton->Click();
    EXPECT_FALSE(popup->IsShowed());
    EXPECT_TRUE(start->IsShowed());
}

TEST(StageMarker, ShowsItsDoneMarkAndConnectorFromItsViewModel) {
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
    for (const Case& c : {Case{false, false, true}, Case{true, true, true}, Case{false, true, false}}) {
        stage.SetViewModel({2, c.isLast, c.isDone, c.isShown});
        EXPECT_EQ(object.ActiveSelf(), c.isShown);
        EXPECT_EQ(done.ActiveSelf(), c.isDone);
        EXPECT_EQ(connector.ActiveSelf(), !c.isLast);
        EXPECT_EQ(stage.ViewModel().LevelIndex(), 2);
    }
}
