/*
 * Tests the home screen, the cross-promotion panel that comes and goes with it, and the settings
 * panel inside it. Make builds the home screen and runs its first frame; a test then raises events
 * or presses buttons, lets frames or seconds pass for fades and slides, and checks what is up and
 * what was stored. The remote switches and challenge config are put in place before Make, so that
 * the screen is made under them. The consent tests start a world of their own, because the consent
 * answer is among the settings the SDK starts with.
 */
#include <gtest/gtest.h>

#include "StartScreensWorld.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TransitionEffect.h"
#include "game/core/HeaderEvents.h"
#include "game/debug/ScreenButtons.h"
#include "game/modes/challenge/ChallengeConfig.h"
#include "game/modes/challenge/ChallengeSequence.h"
#include "game/ui/ButtonController.h"
#include "game/ui/ads/CrossPromotionUiController.h"
#include "game/ui/screens/HomeUI.h"
#include "game/ui/screens/SettingsPanel.h"
#include "game/ui/screens/SettingsUiController.h"

using startscreens::World;
using UI::Elements::SettingsPanel;

namespace {

// Counts the requests for the challenge menu and records every value sent for the header's back
// button, so a test can read the latest one.
struct Home : ::testing::Test, World {
    using World::World;
    engine::Trackable owner;
    int menuShown = 0;
    std::vector<bool> backButton;
    UI::HomeUI* home = nullptr;

    // Subscribed before a screen is made, so values sent while the home screen comes up are
    // recorded too.
    Home() {
        events.ChallengeMenuShow.Subscribe(owner, [this] { ++menuShown; });
        events.HeaderPanelEvents->BackButtonVisible.Subscribe(owner,
                                                              [this](bool v) { backButton.push_back(v); });
    }
    void Make() {
        home = Screen<UI::HomeUI>("ui/screens/Home.json");
        ASSERT_NE(home, nullptr);
        ASSERT_NE(home->m_settingsPanel, nullptr);
        Frames(1); // the first frame starts what was made
    }
    // Presses only what a player could press. Each check is fatal and leaves the helper, so a
    // button that is hidden, inactive or half faded is reported and not clicked.
    void Press(ButtonController* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->Visible() && button->Active());
        for (auto* effect : button->m_buttonEffects)
            ASSERT_EQ(effect->EffectFactor(), 1.f); // drawn, not see-through
        button->Click();
    }
    SettingsPanel& Panel() { return *home->m_settingsPanel; }
    // Until the slide and the turn are over.
    void Settle() { Seconds(0.5); }
};

} // namespace

// Level numbers are stored from zero, so 14 is the fifteenth level as the player sees it: 13 stays
// on the level, 14 and 40 land on the home screen.
TEST_F(Home, AReturningPlayerLandsOnItFromTheFifteenthLevelShown) {
    struct Case {
        int levelNumber;
        bool shown;
    };
    for (auto c : {Case{13, false}, Case{14, true}, Case{40, true}}) {
        SCOPED_TRACE(c.levelNumber);
        data.SetLevelNumber(c.levelNumber);
        Make();
        EXPECT_TRUE(Gone(*home));
        events.OnGameLoaded.Raise();
        Frames(10);
        EXPECT_EQ(Up(*home), c.shown);
        EXPECT_EQ(home->m_canvasGroup->Alpha() == 1.f, c.shown);
        // Destroyed and given a frame to go, so the next OnGameLoaded reaches only the screen made
        // for that case.
        home->Object().Destroy();
        Frames(1);
    }
}

TEST_F(Home, ShowHomeShowsItWithoutABackButtonAndDrawGoesBackToTheLevel) {
    Make();
    events.ShowHome.Raise();
    Frames(10);
    EXPECT_TRUE(Up(*home));
    EXPECT_FALSE(data.CanDraw()); // nothing is drawn under the home screen
    EXPECT_TRUE(Tallo::isCrossPromotionShown());
    // Only the last value matters, as the button may be sent several on the way; the recorded list
    // must not be empty before back() is read.
    ASSERT_FALSE(backButton.empty());
    EXPECT_FALSE(backButton.back());
    Press(home->m_drawButton);
    Frames(10);
    EXPECT_TRUE(Gone(*home));
    EXPECT_TRUE(data.CanDraw());
    EXPECT_FALSE(Tallo::isCrossPromotionShown());
    EXPECT_TRUE(backButton.back());
    EXPECT_EQ(menuShown, 0);
}

// The SDK's cross-promotion is a drawn panel: up with the home screen, gone with it, and
// its close takes it away until the home screen comes again.
TEST_F(Home, TheCrossPromotionPanelIsDrawnWithTheHomeScreenAndItsCloseTakesItAway) {
    // The home screen comes first, and the panel then gets a first frame of its own, as Make gives
    // the home screen.
    Make();
    auto* panel = Screen<UI::CrossPromotionUiController>("ui/screens/CrossPromotion.json");
    ASSERT_NE(panel, nullptr);
    Frames(1);
    EXPECT_TRUE(Gone(*panel));
    events.ShowHome.Raise();
    Frames(10);
    EXPECT_TRUE(Up(*panel));
    Press(panel->m_closeButton);
    Frames(10);
    EXPECT_TRUE(Gone(*panel));
    EXPECT_FALSE(Tallo::isCrossPromotionShown());
    EXPECT_TRUE(Up(*home)); // the home screen stays
    // Leaving and showing home again makes a new request to the SDK, so the earlier close counts
    // only for the visit in which it was pressed.
    Press(home->m_drawButton);
    Frames(10);
    events.ShowHome.Raise();
    Frames(10);
    EXPECT_TRUE(Up(*panel)); // asked for again
    Press(home->m_drawButton);
    Frames(10);
    EXPECT_TRUE(Gone(*panel));
    // A panel made while the SDK shows it comes up at once.
    events.ShowHome.Raise();
    Frames(10);
    // ShowHome is not raised again for the new panel, so it can come up only by asking the SDK
    // whether the cross-promotion is already shown.
    panel->Object().Destroy();
    Frames(1);
    auto* again = Screen<UI::CrossPromotionUiController>("ui/screens/CrossPromotion.json");
    Frames(10);
    EXPECT_TRUE(Up(*again));
}

// The menu is asked for within the press itself, while the home screen needs some frames to go.
TEST_F(Home, TheChallengeButtonHidesItAndOpensTheMenu) {
    Make();
    events.ShowHome.Raise();
    Frames(10);
    Press(home->m_challengeButton);
    EXPECT_EQ(menuShown, 1);
    Frames(10);
    EXPECT_TRUE(Gone(*home));
}

// With both ad switches on, a press first plays an interstitial and acts only after it closes.
// Until then the home screen stays and no menu is asked for; afterwards draw leaves the count at 0
// and challenge makes it 1.
TEST_F(Home, WithTheirSwitchesOnTheButtonsWaitForTheirInterstitial) {
    auto remote = Switches(1, 1);
    remote.ad_place_draw = 1;
    remote.ad_place_challenge = 1;
    Tallo::SetGameConfigForTesting(remote);
    Make();
    for (bool draw : {true, false}) {
        SCOPED_TRACE(draw ? "draw" : "challenge");
        events.ShowHome.Raise();
        Frames(10);
        ASSERT_TRUE(
            Tallo::isInterstitialAvailable(draw ? TalloInterstitial::DRAW : TalloInterstitial::CHALLENGE));
        Press(draw ? home->m_drawButton : home->m_challengeButton);
        Frames(10);
        EXPECT_TRUE(home->IsShowed()); // the ad plays over the home screen
        EXPECT_EQ(menuShown, 0);
        Seconds(3); // the ad's two seconds, then it closes by itself
        EXPECT_TRUE(Gone(*home));
        EXPECT_EQ(menuShown, draw ? 0 : 1);
        // Counted afresh for each button, and the extra second lets things come to rest before the
        // next interstitial has to be ready.
        menuShown = 0;
        Seconds(1);
    }
}

TEST_F(Home, WithoutAnInterstitialReadyTheButtonsActAtOnce) {
    // A fill rate of 0 means the SDK never has an interstitial. It is restarted before the
    // switches are set and the screen is made, so both belong to the new run.
    auto sdk = tallo_test::QuietSettings();
    sdk["ads"]["interstitial"]["fillRate"] = 0.0;
    ASSERT_TRUE(started = RestartSdk(sdk));
    auto remote = Switches(1, 1);
    remote.ad_place_draw = 1;
    Tallo::SetGameConfigForTesting(remote);
    Make();
    events.ShowHome.Raise();
    Frames(10);
    Press(home->m_drawButton);
    // No frame has passed since the press, so the button did not wait for an ad.
    EXPECT_FALSE(home->IsShowed());
}

TEST_F(Home, TheBadgeIsOnWhileAnUnlockedChallengeHasItsFreeTry) {
    auto challenges = std::make_shared<ChallengeConfig>();
    challenges->m_levels.resize(2);
    challenges->m_levels[0].m_unlockLevel = 5;
    challenges->m_levels[1].m_unlockLevel = 10;
    // In place before Make, with unlock levels 5 and 10: level 2 unlocks neither, level 6 only the
    // first, level 12 both.
    config.m_challenge = challenges;
    struct Case {
        int levelNumber;
        std::vector<int> usedFreeTries;
        bool badge;
    };
    const Case cases[] = {
        {2, {}, false},     // nothing unlocked yet
        {6, {}, true},      // the first is unlocked and free
        {6, {0}, false},    // its free try is gone; the second is still locked
        {12, {0}, true},    // the second is unlocked and free
        {12, {0, 1}, false} // every free try is used
    };
    Make();
    // Free tries stay used from one case to the next, as data is not reset here. The cases
    // therefore have to go in an order where the used tries only grow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelNumber);
        data.SetLevelNumber(c.levelNumber);
        for (int i : c.usedFreeTries)
            data.UseFreeChallenge(i);
        // The badge is worked out when the screen is shown, so each case shows it again after the
        // Hide that ended the one before.
        events.ShowHome.Raise();
        EXPECT_EQ(home->m_challengeNotification->ActiveSelf(), c.badge);
        home->Hide();
    }
}

// Level 20 is past the fifteenth, so only the challenge switch can keep the home screen away. The
// settings screen fills the gap: opaque when the mode is off, see-through when it is on.
TEST_F(Home, WithoutTheChallengeModeItIsNeverShownAndTheSettingsScreenIsUp) {
    for (int challenge : {0, 1}) {
        SCOPED_TRACE(challenge);
        Tallo::SetGameConfigForTesting(Switches(challenge, 1));
        data.SetLevelNumber(20);
        Make();
        auto* settings = Screen<UI::SettingsUiController>("ui/screens/Settings.json");
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(settings->m_settingsPanel, nullptr);
        EXPECT_EQ(settings->m_canvasGroup->Alpha(), challenge ? 0.f : 1.f);
        events.OnGameLoaded.Raise();
        events.ShowHome.Raise();
        Frames(10);
        EXPECT_EQ(Up(*home), challenge == 1);
        home->Object().Destroy();
        settings->Object().Destroy();
        Frames(1);
    }
}

// The group's vertical pivot tells how far it has slid, from 0 when shut to 1 when open, and the
// burger turns with it from 0 to the configured angle. Opened changes only at the end of the
// slide.
TEST_F(Home, TheBurgerOpensThenClosesTheGroupAndTurnsThereAndBack) {
    Make();
    auto& panel = Panel();
    const float maxTurn = config.m_ui->m_burgerMaxRotation;
    // With an angle of zero the turn checks below would pass without the burger moving.
    ASSERT_GT(maxTurn, 0);
    EXPECT_FALSE(panel.Opened());
    EXPECT_EQ(panel.m_buttonGroup->Pivot().y, 0.f);
    Press(panel.m_burgerButton);
    Frames(2);
    EXPECT_FALSE(panel.Opened()); // only once the slide is over
    EXPECT_GT(panel.m_buttonGroup->Pivot().y, 0.f);
    Settle();
    EXPECT_TRUE(panel.Opened());
    EXPECT_FLOAT_EQ(panel.m_buttonGroup->Pivot().y, 1.f);
    EXPECT_FLOAT_EQ(panel.m_burgerButton->Object().LocalRotation(), maxTurn);
    Press(panel.m_burgerButton);
    Settle();
    EXPECT_FALSE(panel.Opened());
    EXPECT_FLOAT_EQ(panel.m_buttonGroup->Pivot().y, 0.f);
    EXPECT_FLOAT_EQ(panel.m_burgerButton->Object().LocalRotation(), 0.f);
}

TEST_F(Home, HidingTheHomeScreenFoldsAnOpenGroupShut) {
    Make();
    events.ShowHome.Raise();
    Frames(10);
    // Opened directly rather than by the burger, as only the folding matters here.
    Panel().Show();
    Settle();
    ASSERT_TRUE(Panel().Opened());
    Press(home->m_drawButton);
    Settle();
    EXPECT_FALSE(Panel().Opened());
    Panel().Hide(); // already shut: nothing to do
    Settle();
    EXPECT_FALSE(Panel().Opened());
}

// Each button is paired with the getter of its setting, called through a member pointer. The
// animator flag is the opposite of the setting: sound on means IsDisable is false.
TEST_F(Home, EachToggleFlipsItsStoredSettingAndItsIconFollows) {
    Make();
    auto& panel = Panel();
    struct Case {
        const char* name;
        ButtonController* button;
        bool (DataManager::*read)() const;
    };
    const Case cases[] = {{"sound", panel.m_soundButton, &DataManager::IsSoundOn},
                          {"music", panel.m_musicButton, &DataManager::IsMusicOn},
                          {"vibration", panel.m_vibroButton, &DataManager::IsVibroOn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.button, nullptr);
        ASSERT_NE(c.button->m_buttonAnimator, nullptr);
        bool before = (data.*c.read)();
        EXPECT_EQ(c.button->m_buttonAnimator->GetBool("IsDisable"), !before);
        Press(c.button);
        EXPECT_EQ((data.*c.read)(), !before);
        EXPECT_EQ(c.button->m_buttonAnimator->GetBool("IsDisable"), before);
        // The flag changes with the press, but the animator takes up the matching state only when
        // a frame runs.
        Frames(1);
        EXPECT_EQ(c.button->m_buttonAnimator->CurrentState(), before ? "Disabled" : "Enabled");
        // The second press puts the setting back, so a toggle is tested both ways and leaves data
        // as it found it.
        Press(c.button);
        EXPECT_EQ((data.*c.read)(), before);
    }
    // Another screen changing a setting shows on the panel too.
    data.SetIsSoundOn(false);
    EXPECT_TRUE(panel.m_soundButton->m_buttonAnimator->GetBool("IsDisable"));
}

// The panel remembers what it asked for last, so three calls give show, hide, show. When testers'
// mode is not forced, sliding the group puts the debug button away.
TEST_F(Home, TheDebugButtonAsksToShowThenToHideThePanel) {
    Make();
    std::vector<std::string> asked;
    events.DebugShowRequested.Subscribe(owner, [&] { asked.push_back("show"); });
    events.DebugHideRequested.Subscribe(owner, [&] { asked.push_back("hide"); });
    Panel().ToggleDebug();
    Panel().ToggleDebug();
    Panel().ToggleDebug();
    EXPECT_EQ(asked, (std::vector<std::string>{"show", "hide", "show"}));
    Panel().ToggleGroup();
    EXPECT_FALSE(Panel().m_debugButton->Visible());
}

// While debugging is allowed the button comes back after every slide of the group,
// so a panel left open can be closed.
TEST_F(Home, InATestersRunTheDebugButtonSurvivesOpeningAndClosingTheGroup) {
    // Set before Make so the panel starts with it. The flag is static and outlives the fixture, so
    // it is put back at the end; otherwise later tests would run with the debug button forced.
    UI::Elements::SettingsPanel::s_debugButtonForced = true;
    Make();
    Frames(2);
    Panel().ToggleDebug(); // the panel is open
    for (int slide = 0; slide < 2; ++slide) {
        Panel().ToggleGroup();
        Frames(60);
        EXPECT_TRUE(Panel().m_debugButton->Visible()) << "after slide " << slide;
    }
    // One toggle has already asked for the panel to be shown, so this click has to ask to hide it.
    // The two slides in between must not make the panel forget that.
    std::vector<std::string> asked;
    events.DebugHideRequested.Subscribe(owner, [&] { asked.push_back("hide"); });
    Panel().m_debugButton->Click();
    EXPECT_EQ(asked, std::vector<std::string>{"hide"});
    UI::Elements::SettingsPanel::s_debugButtonForced = false;
}

TEST_F(Home, TheDebugButtonIsUpAtTheStartOnlyInTestersRuns) {
    for (bool forced : {false, true}) {
        UI::Elements::SettingsPanel::s_debugButtonForced = forced;
        Make();
        Frames(2);
        // Make points home at the newest screen, so Panel() is the one built under this value of
        // the flag.
        EXPECT_EQ(Panel().m_debugButton->Visible(), forced) << "forced " << forced;
        UI::Elements::SettingsPanel::s_debugButtonForced = false;
    }
}

namespace {

// The consent button, by what the SDK says of the consent rules.
struct Consent : ::testing::TestWithParam<std::pair<const char*, bool>>, World {
    // Quiet SDK settings with only the consent answer changed, so the cases differ in nothing
    // else.
    static nlohmann::json Sdk(const char* applicable) {
        auto sdk = tallo_test::QuietSettings();
        sdk["consent"] = {{"gdprApplicable", applicable}};
        return sdk;
    }
    // The parameter pairs the SDK's answer with whether the button should come. The answer goes
    // through World's constructor because the SDK is started there; the test then checks that it
    // did start.
    Consent() : World(Switches(1, 1), Sdk(GetParam().first)) {}
};

} // namespace

TEST_P(Consent, TheConsentButtonComesOnlyWhenTheRulesApply) {
    ASSERT_TRUE(started);
    auto* home = Screen<UI::HomeUI>("ui/screens/Home.json");
    ASSERT_NE(home, nullptr);
    auto& panel = *home->m_settingsPanel;
    Frames(1);
    EXPECT_FALSE(panel.m_gdprButton->Visible()); // never before the group opens
    panel.ToggleGroup();
    Seconds(0.5);
    EXPECT_EQ(panel.m_gdprButton->Visible(), GetParam().second);
    // The group ends its authored margin (24) below its lowest shown button: no empty row.
    auto bottom = [](const ButtonController* b) {
        // Distance from the group's top edge down to the button's lower edge. For a button at y =
        // -50 with height 40 and pivot 0.5 it is 50 + 20 = 70, so the group would have to be 94
        // high to leave its margin of 24.
        const auto& r = engine::RectTransform::Ensure(b->Object());
        return -r.AnchoredPosition().y + r.Size().y * r.Pivot().y;
    };
    // The consent button is the lowest one when it is shown; without it the group has to shrink to
    // end below the vibration button.
    const float lowest = bottom(GetParam().second ? panel.m_gdprButton : panel.m_vibroButton);
    EXPECT_FLOAT_EQ(panel.m_buttonGroup->Size().y - lowest, 24.f);
    // Only the case with a visible button goes on, to check that a press withdraws the consent and
    // puts the button away at once.
    if (!GetParam().second) return;
    panel.m_gdprButton->Click();
    EXPECT_TRUE(Tallo::isGdprConsentRevoked());
    EXPECT_FALSE(panel.m_gdprButton->Visible());
}

// An unknown answer counts as no: the button needs a clear yes.
INSTANTIATE_TEST_SUITE_P(Rules, Consent,
                         ::testing::Values(std::pair{"yes", true}, std::pair{"no", false},
                                           std::pair{"unknown", false}));

// The other tests click buttons directly. This one goes through the pointer module, the camera and
// the canvas, so it also notices a button that is drawn but cannot be hit.
TEST_F(Home, ThePanelsButtonsWorkThroughThePointer) {
    engine.ActiveScene().CreateObject("EventSystem").AddComponent<engine::PointerInputModule>();
    auto& camera = engine.ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>();
    camera.orthographicSize = 10;
    Make();
    // Drawn through the main camera, as the screen manager sets every screen.
    auto* canvas = home->Object().GetComponent<engine::Canvas>();
    // The canvas has to use the same camera as the pointer, or the screen positions tapped below
    // would not fall on the drawn buttons.
    canvas->SetRenderMode(engine::Canvas::RenderMode::Camera);
    canvas->SetWorldCamera(&camera);
    events.ShowHome.Raise();
    Frames(10);
    auto tap = [&](const char* name) {
        // Looked up again for each tap, because the slide moves the buttons and an earlier centre
        // would miss.
        auto* button = autoplay::FindShownButton(engine.ActiveScene(), name);
        ASSERT_NE(button, nullptr) << name;
        auto at = autoplay::ButtonCentre(*button);
        engine.Input().PointerDown(at);
        // Press and release fall in separate frames, so the input module sees one and then the
        // other.
        Frames(1);
        engine.Input().PointerUp(at);
        Frames(1);
    };
    tap("Burger");
    // The sound button is tapped only after the slide is over, when it has reached its place.
    Settle();
    ASSERT_TRUE(Panel().Opened());
    bool sound = data.IsSoundOn();
    tap("Sound");
    EXPECT_EQ(data.IsSoundOn(), !sound);
}
