/*
 * Plays a level's start and its finishing line against the level screen and the win screen,
 * without any real gameplay. StartLevel and GoodLine first write the level or the rating into data
 * and then raise the event, since the screens take their values from data when it arrives. The
 * tests then run engine time up to either side of a delay to see when the hint button, stars,
 * bonus buttons and line message change. They also follow the next and replay buttons, including a
 * replay paid by a rewarded video.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "ScreensWorld.h"
#include "engine/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameEvents.h"
#include "game/core/HeaderEvents.h"
#include "game/levels/LevelConfig.h"
#include "game/modes/bonus/BonusLevelConfigs.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/screens/HintButtonController.h"
#include "game/ui/screens/LevelUiController.h"
#include "game/ui/screens/LineMessage.h"
#include "game/ui/screens/WinUiController.h"

namespace {

// A level config that only says whether it is a tutorial.
class FakeLevel : public Level::ILevelConfig {
public:
    explicit FakeLevel(bool tutorial) : m_tutorial(tutorial) {}
    bool IsTutorial() const override { return m_tutorial; }
    std::string Key() const override { return "fake"; }
    float TutorialSpeed() const override { return 1; }
    // There is no prefab to load: these tests only send the events that a real level would cause.
    LoadHandle LoadPrefab() override { return nullptr; }
    void Release() override {}

private:
    bool m_tutorial;
};

// The fixture owns the current level config, while data gets just a pointer to it, so the config
// has to live until the next StartLevel replaces both.
struct LevelWinScreens : ::testing::Test, screensworld::World {
    UI::LevelUiController* level = nullptr;
    UI::WinUiController* win = nullptr;
    std::unique_ptr<FakeLevel> current;

    void Make(const TalloGameConfig& remote) {
        Start(remote);
        level = Screen<UI::LevelUiController>("ui/screens/LevelUi.json");
        win = Screen<UI::WinUiController>("ui/screens/WinUi.json");
    }
    // Restart and infinite default to 0, which makes replays free unless a test asks for a video.
    static TalloGameConfig Switches(int stars, int restart = 0, int infinite = 0) {
        TalloGameConfig remote;
        remote.gameplay_stars_enable = stars;
        remote.ad_place_rewarded_restart = restart;
        remote.gameplay_restart_infinite = infinite;
        return remote;
    }
    // Numbers are stored from zero: the default 4 is shown to the player as "Level 5".
    void StartLevel(bool tutorial, int number = 4) {
        current = std::make_unique<FakeLevel>(tutorial);
        LevelData levelData;
        levelData.config = current.get();
        levelData.levelNumber = number;
        data.SetCurrentLevel(levelData);
        data.SetLevelNumber(number);
        events.NormalGameEvents->OnLevelStarted.Raise();
    }
    // The rating has to be written first, because the listeners use it while the event is being
    // raised.
    void GoodLine(int rating) {
        data.LineRating = rating;
        events.NormalGameEvents->OnLineGood.Raise();
    }
    bool HintShown() const { return autoplay::FullyShown(*level->m_hintButton->button); }
    // The name of the animation state of star i, counted from 0 to 2: "On" when lit, "Off" when
    // not.
    std::string Star(int i) const { return win->m_stars[i]->CurrentState(); }
};

} // namespace

TEST_F(LevelWinScreens, HintButtonComesAfterItsDelayOnlyOnANonTutorialLevel) {
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "normal level");
        Make(Switches(1));
        StartLevel(tutorial);
        // Checked 0.2 s before the delay runs out and again 0.8 s after it, so a button that is
        // early or missing is noticed.
        engine.RunSeconds(level->m_hintAppearDelay - 0.2);
        EXPECT_FALSE(HintShown());
        engine.RunSeconds(1.0);
        EXPECT_EQ(HintShown(), !tutorial);
        EXPECT_EQ(level->m_levelNumber->Text(), "Level 5");
        // The good line puts the button away.
        GoodLine(3);
        engine.RunSeconds(1.0);
        EXPECT_FALSE(HintShown());
        ClearScene();
    }
}

// Solved before the hint button came: it stays away on the win screen, and the next
// level's button waits its own full delay.
TEST_F(LevelWinScreens, AGoodLineDuringTheHintDelayStopsTheButtonComing) {
    Make(Switches(1));
    StartLevel(false);
    engine.RunSeconds(0.5);
    GoodLine(3);
    EXPECT_FALSE(level->rewardsEnabled);
    engine.RunSeconds(level->m_hintAppearDelay);
    EXPECT_FALSE(HintShown());

    // Solved fast again, and the next level started before that level's wait ran out.
    StartLevel(false, 5);
    engine.RunSeconds(0.5);
    GoodLine(3);
    engine.RunSeconds(0.5);
    StartLevel(false, 6);
    ASSERT_GT(level->m_hintAppearDelay, 1.2f);
    // The level before began 1.0 s ago, at time 0. With a delay D its wait would end at D and the
    // new one ends at D + 1.0. Running D - 0.2 more reaches D + 0.8: 0.8 s past the old end and
    // 0.2 s short of the new one. The check above on D makes sure the old wait was still running
    // when this level began.
    engine.RunSeconds(level->m_hintAppearDelay - 1.0 + 0.8); // well past the old wait, not yet the new one
    EXPECT_FALSE(HintShown());
    engine.RunSeconds(1.0);
    EXPECT_TRUE(HintShown());
}

TEST_F(LevelWinScreens, ABonusLevelHidesTheLevelScreenAndItsGoodLineOnlyOpensTheBonusButtonsAfterTheDelay) {
    config.m_bonusLevelConfigs = std::make_shared<BonusLevelConfigs>();
    // With an opening delay of 1.5 s, nothing may be raised at 1.3 s after the good line, and the
    // event has to be there at 1.7 s.
    config.m_bonusLevelConfigs->m_openDelay = 1.5;
    Make(Switches(1));
    Listen(events.BonusWinButtonsOn, "BonusWinButtonsOn");
    // Set before StartLevel, as the level screen decides at the level's start whether to stay.
    data.IsBonusLevelNow = true;
    StartLevel(false);
    engine.RunSeconds(0.5);
    EXPECT_FALSE(level->IsShowed());
    const int stored = data.LevelNumber();
    GoodLine(3);
    EXPECT_EQ(data.LevelNumber(), stored); // a bonus line never stores a level, not even for a moment
    engine.RunSeconds(1.3);
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(win->IsShowed());
    EXPECT_FALSE(win->m_checkmark->Enabled());
    engine.RunSeconds(0.4);
    EXPECT_EQ(raised, std::vector<std::string>{"BonusWinButtonsOn"});
}

TEST_F(LevelWinScreens, StarsLightOneByOneAndTheUnearnedOnesAreOffAtOnce) {
    Make(Switches(1));
    // Set on the made screen but before the good line that starts the stars. The first star then
    // lights at 2 s and the second at 4 s, so the checks at 0.2, 2.2 and 4.2 s each fall just
    // after a step.
    win->m_starShowDelay = 2.0f;
    StartLevel(false);
    GoodLine(2);
    engine.RunSeconds(0.2);
    EXPECT_EQ(Star(0), "Off");
    engine.RunSeconds(2.0); // 2.2 s
    EXPECT_EQ(Star(0), "On");
    EXPECT_EQ(Star(1), "Off");
    engine.RunSeconds(2.0); // 4.2 s
    EXPECT_EQ(Star(1), "On");
    EXPECT_EQ(Star(2), "Off");
    // At 7.2 s a third star would have had its turn at 6 s; with a rating of 2 it stays off.
    engine.RunSeconds(3.0);
    EXPECT_EQ(Star(2), "Off");
    // Next: the following level, stored at once on the good line; the replay count starts over.
    EXPECT_EQ(data.LevelNumber(), 5);
    Listen(events.NormalGameEvents->OnHideLevel, "OnHideLevel");
    Listen(events.NextLevelSound, "NextLevelSound");
    // Made non-zero so that the 0 checked below proves that the next button clears it.
    data.ReplayCount = 1;
    win->m_nextButton->Click();
    EXPECT_EQ(data.NextLevelNumber, 5);
    EXPECT_EQ(data.ReplayCount, 0);
    EXPECT_EQ(raised, (std::vector<std::string>{"OnHideLevel", "NextLevelSound"}));
    // Once the level is finished the screen holds no numbers: a stray press does nothing.
    events.NormalGameEvents->OnLevelFinished.Raise();
    win->OnNextLevelClicked();
    EXPECT_EQ(raised.size(), 2u);
}

// A replay is offered only when ratings are shown and fewer than three stars were earned. With the
// restart switch on it costs a video: every time when infinite is 0, even after 5 replays, but
// only the first time when infinite is 1.
TEST_F(LevelWinScreens, ReplayButtonAndItsPriceFollowTheRatingAndTheSwitches) {
    struct Case {
        const char* name;
        int stars, restart, infinite, rating, replays;
        bool replayShown, videoMark;
    };
    const Case cases[] = {
        {"three stars: no replay", 1, 1, 0, 3, 0, false, false},
        {"rating hidden: no replay", 0, 1, 0, 1, 0, false, false},
        {"no restart video: free", 1, 0, 0, 2, 0, true, false},
        {"video for every replay", 1, 1, 0, 1, 5, true, true},
        {"one video, first replay", 1, 1, 1, 2, 0, true, true},
        {"one video, then free", 1, 1, 1, 2, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(Switches(c.stars, c.restart, c.infinite));
        data.ReplayCount = c.replays;
        StartLevel(false);
        GoodLine(c.rating);
        // Leaves the win screen time to fade in, as FullyShown fails on a half-faded button.
        engine.RunSeconds(1.5);
        EXPECT_TRUE(autoplay::FullyShown(*win->m_nextButton));
        EXPECT_EQ(autoplay::FullyShown(*win->m_replayButton), c.replayShown);
        // The video mark says nothing about a button that is not shown, so it is checked only
        // together with the button.
        if (c.replayShown) {
            EXPECT_EQ(win->m_replayVideoIcon->Object().ActiveSelf(), c.videoMark);
        }
        NextCase();
    }
}

TEST_F(LevelWinScreens, AReplayPaidByAVideoHappensOnlyWhenWatchedAndSkipsTheNextInterstitial) {
    Make(Switches(1, 1, 1)); // the first replay of a level costs a video
    Listen(events.NormalGameEvents->OnHideLevel, "OnHideLevel");
    StartLevel(false, 7);
    GoodLine(1);
    engine.RunSeconds(1.5);
    win->m_replayButton->Click();
    EXPECT_TRUE(raised.empty()); // the video plays first
    engine.RunSeconds(7);
    EXPECT_EQ(raised, std::vector<std::string>{"OnHideLevel"});
    // The good line has already stored the level after this one, but a replay goes back to the
    // level just played, 7.
    EXPECT_EQ(data.NextLevelNumber, 7);
    EXPECT_TRUE(data.IsRestarting);
    EXPECT_TRUE(data.SkipInterstitial);
    EXPECT_EQ(data.ReplayCount, 1);

    // The second replay is free and does not skip the interstitial.
    events.NormalGameEvents->OnLevelFinished.Raise();
    // No gameplay runs here to finish the restart, so the test ends the level and clears the flag
    // itself.
    data.IsRestarting = false;
    StartLevel(false, 7);
    GoodLine(2);
    engine.RunSeconds(1.5);
    raised.clear();
    win->m_replayButton->Click();
    // No time has passed since the press, so the free replay did not wait for a video. The skip
    // flag left by the first replay is off again by now: only a watched video spares the player
    // the next interstitial.
    EXPECT_EQ(raised, std::vector<std::string>{"OnHideLevel"});
    EXPECT_FALSE(data.SkipInterstitial);
    EXPECT_EQ(data.ReplayCount, 2);
}

TEST_F(LevelWinScreens, ARefusedReplayVideoLeavesTheWinScreenAsItWas) {
    Make(Switches(1, 1, 0));
    // Every replay costs a video under these switches and none is ready, so the press must leave
    // the level, the replay count and the buttons as they were.
    RewardedReady(false);
    Listen(events.NormalGameEvents->OnHideLevel, "OnHideLevel");
    StartLevel(false, 3);
    GoodLine(2);
    engine.RunSeconds(1.5);
    win->m_replayButton->Click();
    engine.RunSeconds(1);
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(data.IsRestarting);
    EXPECT_EQ(data.ReplayCount, 0);
    EXPECT_TRUE(win->m_nextButton->Visible());
}

TEST_F(LevelWinScreens, TheBackButtonOfTheLevelScreenLeadsHomeOnlyWithTheChallengeMode) {
    for (int challenge : {0, 1}) {
        SCOPED_TRACE(challenge);
        auto remote = Switches(1);
        remote.gameplay_challenge = challenge;
        std::vector<bool> visible;
        events.HeaderPanelEvents->BackButtonVisible.Subscribe(*this, [&](bool v) { visible.push_back(v); });
        Make(remote);
        StartLevel(false);
        ASSERT_FALSE(visible.empty());
        // The button may be sent more than one value while the level starts; the last one is what
        // the player sees.
        EXPECT_EQ(visible.back(), challenge != 0);
        NextCase();
    }
}

// A miss says what happened, and so does a line of fewer than three stars; the
// message fades in, stays a moment and fades out.
TEST_F(LevelWinScreens, TheLineMessageExplainsAMissAndAShortRating) {
    Make(Switches(1));
    StartLevel(false);
    // Found by its place in the screen's layout, so renaming those objects in the JSON file breaks
    // this test.
    auto* message = level->Object().Find("SafeArea/LineMessage")->GetComponent<UI::LineMessage>();
    ASSERT_NE(message, nullptr);
    auto* group = message->Object().GetComponent<engine::CanvasGroup>();
    auto* label = message->Object().Find("Text")->GetComponent<HeaderController>();
    Frames(3);
    EXPECT_EQ(group->Alpha(), 0);
    struct Case {
        std::function<void()> line;
        const char* key;
    };
    const std::vector<Case> cases = {
        {[&] { events.NormalGameEvents->OnLineBad.Raise(); }, "win_try_again"},
        {[&] { GoodLine(1); }, "line_overshoot"},
        {[&] { GoodLine(2); }, "line_missed_part"},
    };
    for (const auto& c : cases) {
        // Each line gets a level of its own, so the cases do not build on one another.
        StartLevel(false);
        c.line();
        EXPECT_EQ(message->ShownKey(), c.key);
        // Compared with the localized text rather than fixed words, so the test holds in whatever
        // language the SDK runs.
        EXPECT_EQ(label->Text(), Tallo::getLocalizedString(c.key));
        // After 15 frames the message is fully in, and 60 frames later it has faded out and given
        // up its key.
        Frames(15);
        EXPECT_EQ(group->Alpha(), 1) << c.key;
        Frames(60);
        EXPECT_EQ(group->Alpha(), 0) << c.key;
        EXPECT_EQ(message->ShownKey(), "");
    }
    StartLevel(false);
    GoodLine(3); // three stars need no word
    EXPECT_EQ(message->ShownKey(), "");
}
