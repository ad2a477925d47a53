/*
 * Drives the debug panel over the real level flow and checks what it changes: the played level,
 * the target mask, the three-star markers, coins, the banner, the pen and the win screen. Tests
 * that tap a control call Start and then Open first, since the controls take the pointer only once
 * the panel is shown; others set toggles or call the panel's methods directly. For level jumps,
 * WatchFinish begins a fresh record and ExpectFinishedThroughThePath then requires the whole
 * finish sequence, which shows that the level was finished and not just swapped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameEvents.h"
#include "game/core/HeaderEvents.h"
#include "game/drawing/Pencil.h"
#include "game/drawing/TrailDraw.h"
#include "game/ui/screens/WinUiController.h"
#include "tests/game/debug/DebugWorld.h"

using debug_test::World;

namespace {

struct DebugPanel : ::testing::Test, World {
    std::vector<std::string> finishes; // the finish path's events, in raise order
    engine::Trackable owner;
    std::unique_ptr<engine::Trackable> finishWatch;

    // Records the finish path from now on (a second call replaces the first).
    void WatchFinish() {
        finishes.clear();
        // Assigning a new Trackable destroys the old one and with it the earlier subscriptions. If
        // they stayed, each event after a second call would be recorded twice and the exact
        // comparison with the path would fail.
        finishWatch = std::make_unique<engine::Trackable>();
        auto record = [this](engine::Event<>& e, std::string name) {
            e.Subscribe(*finishWatch, [this, name] { finishes.push_back(name); });
        };
        record(w.events.BonusLevelFinished, "BonusLevelFinished");
        record(w.events.NormalGameEvents->BeforeLevelFinished, "BeforeLevelFinished");
        record(w.events.NormalGameEvents->OnLevelFinished, "OnLevelFinished");
        record(w.events.NormalGameEvents->AfterLevelFinished, "AfterLevelFinished");
    }
    void ExpectFinishedThroughThePath() {
        const std::vector<std::string> path = {"BonusLevelFinished", "BeforeLevelFinished", "OnLevelFinished",
                                               "AfterLevelFinished"};
        // The whole list is compared, so a missing, repeated or misplaced event fails, not only an
        // absent one.
        EXPECT_EQ(finishes, path);
    }
};

} // namespace

TEST_F(DebugPanel, AtLevelZeroOnlyNextWorksAndItGoesToLevelOneThroughTheLevelFinish) {
    Start(0);
    Open();
    WatchFinish();
    ASSERT_EQ(w.PlayedLevel(), 0);
    EXPECT_FALSE(panel->m_prevLevelButton->Active());
    EXPECT_TRUE(panel->m_nextLevelButton->Active());

    Tap(panel->m_prevLevelButton->Object());
    EXPECT_TRUE(finishes.empty());
    EXPECT_EQ(w.PlayedLevel(), 0);

    Tap(panel->m_nextLevelButton->Object());
    ExpectFinishedThroughThePath();
    EXPECT_EQ(w.PlayedLevel(), 1);
    EXPECT_EQ(w.data.LevelNumber(), 1);
    // The new level enables the controls again; now there is a level before it.
    EXPECT_TRUE(panel->m_prevLevelButton->Active());

    // Starts an empty record; without it the events of the first jump would still be in the list.
    WatchFinish();
    Tap(panel->m_prevLevelButton->Object());
    ExpectFinishedThroughThePath();
    EXPECT_EQ(w.PlayedLevel(), 0);
}

TEST_F(DebugPanel, PreviousIsRefusedBelowTheFirstLevelEvenWhenCalled) {
    Start(0);
    WatchFinish();
    // Calls the handler directly, past the inactive button, so the refusal has to come from the
    // handler itself.
    panel->OnPrevLevelClicked();
    EXPECT_TRUE(finishes.empty());
    EXPECT_EQ(w.PlayedLevel(), 0);
}

TEST_F(DebugPanel, TheSliderLabelShowsTheLevelAndReleasingItPlaysTheRoundedLevel) {
    struct Case {
        float value;
        std::string label; // value + 1, halves to the even number
        int level;         // value, halves to the even number
    };
    // At 6.5 the label rounds 7.5 to 8 while the level rounds 6.5 to 6; at 7.5 the label rounds
    // 8.5 to 8 and the level rounds 7.5 to 8. The label is rounded from value + 1, so it is not
    // always the rounded level plus one.
    const std::vector<Case> cases = {
        {7.0f, "8", 7}, {6.5f, "8", 6}, {7.5f, "8", 8}, {2.4f, "3", 2}, {0.6f, "2", 1}};
    Start(3);
    EXPECT_EQ(LevelLabel(), "4"); // the slider followed the level start
    auto* slider = panel->m_levelSelector;
    EXPECT_EQ(slider->MaxValue(), 59.f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        slider->slider->SetValue(c.value); // a drag moves the value
        EXPECT_EQ(LevelLabel(), c.label);
        // The watch begins after the drag, so the four events expected below must come from the
        // release.
        WatchFinish();
        auto* rect = engine::RectTransform::Of(slider->Object());
        // The release point is the middle of the slider in every case, yet the level follows the
        // value set above, not this point.
        slider->OnPointerUp({rect->WorldRect().Center()});
        w.Settle();
        EXPECT_EQ(w.PlayedLevel(), c.level);
        EXPECT_EQ(w.data.LevelNumber(), c.level);
        ExpectFinishedThroughThePath();
    }
}

TEST_F(DebugPanel, LevelControlsAreOffFromLevelFinishToTheNextLevelStart) {
    Start(2);
    EXPECT_TRUE(panel->m_prevLevelButton->Active());
    EXPECT_TRUE(panel->m_levelSelector->Active());
    // The controls are sampled inside the event, because by the time PlayNormal returns the next
    // level has started and switched them on again.
    bool offAtFinish = false;
    w.events.NormalGameEvents->AfterLevelFinished.Subscribe(owner, [&] {
        offAtFinish = !panel->m_prevLevelButton->Active() && !panel->m_nextLevelButton->Active() &&
                      !panel->m_levelSelector->Active();
    });
    w.PlayNormal();
    EXPECT_TRUE(offAtFinish);
    EXPECT_TRUE(panel->m_nextLevelButton->Active());
    EXPECT_TRUE(panel->m_levelSelector->Active());
}

TEST_F(DebugPanel, TheMaskIsShownUnderThePictureOnlyWhileThePanelIsOpenAndItsToggleOn) {
    Start(0);
    auto* mask = Mask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Object().Parent(), w.data.CurrentLevel().baseImage.Get());
    // The level template places the target at (3, 4, 0), so a zero local position shows that the
    // panel moved it onto the picture. The colour checked next comes from m_targetImageColor in
    // the panel's template.
    EXPECT_EQ(mask->Object().LocalPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(mask->GetColor(), (engine::Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(mask->SortingOrder(), UI::DebugUiController::MaskSortingOrder);
    EXPECT_FALSE(mask->Enabled());

    Open();
    Tap(panel->m_TargetImageToggle->Object());
    EXPECT_TRUE(mask->Enabled());
    Tap(panel->m_TargetImageToggle->Object());
    EXPECT_FALSE(mask->Enabled());

    // With the toggle on, each new level shows its mask while the panel is open...
    Tap(panel->m_TargetImageToggle->Object());
    Tap(panel->m_nextLevelButton->Object());
    ASSERT_EQ(w.PlayedLevel(), 1);
    // Mask() is asked again because each level brings its own renderer; the pointer taken at the
    // top belongs to level 0.
    EXPECT_TRUE(Mask()->Enabled());
    // ...and not once the panel is closed.
    w.events.DebugHideRequested.Raise();
    w.PlayNormal();
    ASSERT_EQ(w.PlayedLevel(), 2);
    EXPECT_FALSE(Mask()->Enabled());
}

TEST_F(DebugPanel, ForcingTheHardMaskSwitchesEveryListenerAtOnceAndBack) {
    Start(0);
    const auto level = w.data.CurrentLevel();
    // If both masks were the same image, the comparisons below would pass without any switch
    // having happened.
    ASSERT_NE(level.hardTargetTexture, level.targetTexture);
    std::vector<const engine::Image*> heard;
    w.events.NormalGameEvents->ChangedTargetImage.Subscribe(
        owner, [&](const engine::Image* i) { heard.push_back(i); });

    panel->m_ForceHardModeToggle->SetIsOn(true);
    EXPECT_TRUE(w.config.forceHardMode);
    // One toggle change must raise exactly one event. The image it carries is compared by address,
    // so an equal copy would not do.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], level.hardTargetTexture.get());
    EXPECT_EQ(Mask()->GetTexture()->SharedImage(), level.hardTargetTexture);

    panel->m_ForceHardModeToggle->SetIsOn(false);
    EXPECT_FALSE(w.config.forceHardMode);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], level.targetTexture.get());
    EXPECT_EQ(Mask()->GetTexture()->SharedImage(), level.targetTexture);
}

TEST_F(DebugPanel, TheHardToggleStartsAsTheConfigurationSaysWithoutRaisingAnything) {
    w.config.forceHardMode = true;
    int heard = 0;
    // Subscribed before the panel exists, so an event raised while the toggle takes over the
    // configured value would be counted.
    w.events.NormalGameEvents->ChangedTargetImage.Subscribe(owner, [&](const engine::Image*) { ++heard; });
    w.Init();
    MakePanel();
    EXPECT_TRUE(panel->m_ForceHardModeToggle->IsOn());
    EXPECT_EQ(heard, 0);
}

TEST_F(DebugPanel, AMaskFromElsewhereIsShownFromACopy) {
    Start(0);
    // The level's own masks are 4 by 4 pixels, so a width of 2 identifies this image.
    auto foreign = std::make_unique<engine::Image>(2, 2, engine::Color32{0, 0, 255, 255});
    w.events.NormalGameEvents->ChangedTargetImage.Raise(foreign.get());
    // The source is destroyed before the renderer is read: had the panel kept only the raw
    // pointer, the pixel check would read freed memory.
    foreign.reset();
    const auto& shown = Mask()->GetTexture()->SharedImage();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Width(), 2);
    EXPECT_EQ(shown->GetPixel(0, 0), (engine::Color32{0, 0, 255, 255}));
}

namespace {

const std::vector<engine::Vec2> kHints = {{1, 2}, {-1.5f, 0.5f}, {0, -3}};

// Keeps the order of the zones, so comparing the result with the hints also requires one marker
// per hint in the same order.
std::vector<engine::Vec2> Positions(const std::vector<engine::SceneObject*>& zones) {
    std::vector<engine::Vec2> out;
    for (auto* z : zones)
        out.push_back(z->Position().xy());
    return out;
}

} // namespace

TEST_F(DebugPanel, WithThreeStarZonesOnEveryLevelsHintsGetMarkersScaledByTheJudgesRadius) {
    Start(0);
    panel->m_ThreeStarsToggle->SetIsOn(true);
    w.events.GetHintsData.Raise(kHints, 0.3f); // as the judge does at a level start
    auto zones = panel->ThreeStarsZones();
    ASSERT_EQ(zones.size(), kHints.size());
    EXPECT_EQ(Positions(zones), kHints);
    for (auto* z : zones) {
        EXPECT_EQ(z->Parent(), panel->threeStarsZoneHolder.Get());
        EXPECT_EQ(z->LossyScale(), (engine::Vec2{0.15f, 0.15f})); // the template's 0.5 times the radius
    }
    EXPECT_EQ(panel->threeStarsZoneHolder->Name(), "ThreeStarsZoneHolder");

    // The level finishes: the markers are gone by the end of that frame.
    w.PlayNormal();
    EXPECT_TRUE(panel->ThreeStarsZones().empty());
    EXPECT_TRUE(panel->threeStarsZoneHolder->Children().empty());

    // The next level's points get their own markers.
    w.events.GetHintsData.Raise({{2, 2}}, 1.f);
    ASSERT_EQ(panel->ThreeStarsZones().size(), 1u);
    // The scale is worked out from the template again: 0.5 times the new radius 1 gives 0.5,
    // whatever the earlier markers had. The toggle is still on from the first level.
    EXPECT_EQ(panel->ThreeStarsZones()[0]->LossyScale(), (engine::Vec2{0.5f, 0.5f}));
}

TEST_F(DebugPanel, ThreeStarMarkersGoWithTheToggleTheHomeScreenAndTheModesEnd) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. They receive the
        // fixture itself, which derives from World.
        void (*remove)(World&);
    };
    const std::vector<Case> cases = {
        {"toggle off", [](World& d) { d.panel->m_ThreeStarsToggle->SetIsOn(false); }},
        {"home", [](World& d) { d.w.events.ShowHome.Raise(); }},
        {"mode ends", [](World& d) { d.w.events.SwitchGameMode(GameMode::Challenge); }},
    };
    Start(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.events.SwitchGameMode(GameMode::Normal);
        w.engine.StepVirtual();
        // The first case leaves the toggle off. Turning it on with notification would already mark
        // the stored points, so it is set silently and the markers come from the raise below.
        panel->m_ThreeStarsToggle->SetIsOnWithoutNotify(true);
        w.events.GetHintsData.Raise(kHints, 0.3f);
        ASSERT_EQ(panel->ThreeStarsZones().size(), kHints.size());
        c.remove(*this);
        // Removed markers leave the holder by the end of a frame, so one frame has to pass before
        // its children are checked.
        w.engine.StepVirtual();
        EXPECT_TRUE(panel->threeStarsZoneHolder->Children().empty());
    }
}

TEST_F(DebugPanel, WithThreeStarZonesOffHintDataLeavesNoMarker) {
    Start(0);
    w.events.GetHintsData.Raise(kHints, 0.3f);
    EXPECT_TRUE(panel->ThreeStarsZones().empty());
    // Turning it on later marks the stored points.
    panel->m_ThreeStarsToggle->SetIsOn(true);
    EXPECT_EQ(Positions(panel->ThreeStarsZones()), kHints);
}

TEST_F(DebugPanel, AddingCoinsPaysAndFliesThemFromTheButton) {
    Start(0);
    w.data.SetCoins(120);
    engine::SceneObject* from = nullptr;
    int flown = 0;
    w.events.HeaderPanelEvents->PlayCoinsFlightEffect.Subscribe(owner, [&](engine::SceneObject* o, int n) {
        from = o;
        flown = n;
    });
    Open();
    Tap(panel->m_addMoneyButton->Object());
    EXPECT_EQ(w.data.Coins(), 120 + 5000);
    // The flight gets the amount added, 5000, and not the new total of 5120.
    EXPECT_EQ(flown, 5000);
    EXPECT_EQ(from, &panel->m_addMoneyButton->Object());
}

TEST_F(DebugPanel, WhileShownItHoldsOneBannerHideHoweverOftenItIsAsked) {
    Start(0);
    // Hides are counted across all holders, so the checks are relative to the count found here.
    const int before = w.tallo.BannerHideCount();
    w.events.DebugShowRequested.Raise();
    EXPECT_TRUE(panel->isOn);
    EXPECT_EQ(w.tallo.BannerHideCount(), before + 1);
    w.events.DebugShowRequested.Raise(); // a second settings panel asks too
    // If the second request added a hide, the single hide request below would bring the count back
    // only to before + 1 and the banner would stay hidden.
    EXPECT_EQ(w.tallo.BannerHideCount(), before + 1);
    w.events.DebugHideRequested.Raise();
    EXPECT_FALSE(panel->isOn);
    EXPECT_EQ(w.tallo.BannerHideCount(), before);
    // A repeated close must not release a hide the panel no longer holds, which would take the
    // count below its starting value.
    w.events.DebugHideRequested.Raise();
    EXPECT_EQ(w.tallo.BannerHideCount(), before);
}

TEST_F(DebugPanel, StartsHiddenAndOpensAndClosesOnTheSettingsPanelsRequests) {
    Start(0);
    EXPECT_FALSE(panel->IsShowed());
    EXPECT_EQ(panel->m_canvasGroup->Alpha(), 0.f);
    Open();
    EXPECT_TRUE(panel->IsShowed());
    EXPECT_EQ(panel->m_canvasGroup->Alpha(), 1.f);
    w.events.DebugHideRequested.Raise();
    // Half a second gives the fade time to end before the alpha is compared with exactly 0.
    w.engine.RunSeconds(0.5);
    EXPECT_FALSE(panel->IsShowed());
    EXPECT_EQ(panel->m_canvasGroup->Alpha(), 0.f);
}

namespace {

// The scene's pen: a trail whose first child is the pencil.
struct Pen {
    engine::SceneObject* trail = nullptr;
    Pencil* pencil = nullptr;
    std::shared_ptr<const engine::Image> blue =
        std::make_shared<const engine::Image>(1, 1, engine::Color32{0, 0, 255, 255});
    std::shared_ptr<const engine::Image> green =
        std::make_shared<const engine::Image>(1, 1, engine::Color32{0, 255, 0, 255});

    explicit Pen(engine::Scene& scene) {
        trail = &scene.CreateObject("Trail");
        trail->AddComponent<TrailDraw>();
        // Created before Sparkles on purpose: the panel takes the trail's first child as the pen,
        // so the order of these two calls matters.
        auto& pen = scene.CreateObject("Pencil", trail);
        pen.AddComponent<engine::SpriteRenderer>().SetImage(blue);
        pencil = &pen.AddComponent<Pencil>();
        pencil->spriteRenderer = pen.GetComponent<engine::SpriteRenderer>();
        pencil->bluePencil = blue;
        pencil->greenPencil = green;
        scene.CreateObject("Sparkles", trail);
    }
    // Returns the address of the image, so tests can tell blue from green by identity without
    // reading pixels.
    const engine::Image* Shown() const { return pencil->spriteRenderer->GetTexture()->SharedImage().get(); }
};

} // namespace

TEST_F(DebugPanel, ThePenColourButtonSwapsGreenAndBlueAndLeavesAnyOtherColourAlone) {
    struct Case {
        engine::Color authored;
        engine::Color after;
        bool green; // the pen shows its green image afterwards (else its blue one, as before)
    };
    const std::vector<Case> cases = {
        {engine::Color::Blue(), engine::Color::Green(), true},
        {engine::Color::Green(), engine::Color::Blue(), false},
        {{1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}, false},
        {{0, 0, 1, 0.5f}, {0, 0, 1, 0.5f}, false}, // blue, but not opaque
    };
    Start(0);
    Pen pen(w.engine.ActiveScene());
    auto* image = panel->m_pencilColorButton->Object().GetComponent<engine::Graphic>();
    for (const auto& c : cases) {
        // Each case starts from the blue image, so a colour the button does not handle must leave
        // exactly that image in place.
        pen.pencil->ApplyBlueColor();
        image->SetColor(c.authored);
        panel->PencilColor();
        EXPECT_EQ(image->GetColor(), c.after);
        // The panel's stored colour follows the button even when nothing is swapped, as the orange
        // and half-transparent cases show.
        EXPECT_EQ(panel->currentPencilColor, c.after);
        EXPECT_EQ(pen.Shown(), c.green ? pen.green.get() : pen.blue.get());
    }
}

TEST_F(DebugPanel, ThePenToggleSwitchesThePencilAndItsColourButton) {
    Start(0);
    Pen pen(w.engine.ActiveScene());
    // The template starts this toggle on, so switching it off is a real change.
    panel->m_pencilToggle->SetIsOn(false);
    EXPECT_FALSE(pen.pencil->Object().ActiveSelf());
    EXPECT_FALSE(panel->m_pencilColorButton->Object().ActiveSelf());
    EXPECT_TRUE(pen.trail->Children()[1]->ActiveSelf()); // only the first child is the pen
    panel->m_pencilToggle->SetIsOn(true);
    EXPECT_TRUE(pen.pencil->Object().ActiveSelf());
    EXPECT_TRUE(panel->m_pencilColorButton->Object().ActiveSelf());
}

TEST_F(DebugPanel, TheWinScreenSwitchesReachTheWinScreenInTheScene) {
    Start(0);
    // The win screen is added after the panel's Init, so the switches have to find it when they
    // are used and cannot rely on a reference taken at start-up.
    auto& object = w.engine.ActiveScene().CreateObject("Win");
    auto& win = object.AddComponent<UI::WinUiController>();
    win.additionalStarsEffect = &w.engine.ActiveScene().CreateObject("Stars", &object);
    panel->m_newWinStarsToggle->SetIsOn(false);
    panel->m_winConfettiToggle->SetIsOn(false);
    EXPECT_FALSE(win.additionalStarsEffect->ActiveSelf());
    EXPECT_FALSE(win.isConfettiEffect);
    panel->m_newWinStarsToggle->SetIsOn(true);
    panel->m_winConfettiToggle->SetIsOn(true);
    EXPECT_TRUE(win.additionalStarsEffect->ActiveSelf());
    EXPECT_TRUE(win.isConfettiEffect);
}

// A jump from the level that unlocks a challenge lands on the level asked for: the
// after-level flow is not asked what comes next.
TEST_F(DebugPanel, AJumpFromAChallengeUnlockLevelLandsOnTheLevelAskedFor) {
    w.AddChallenge(3, 60, 2);
    Start(2); // shown as level 3, the unlock level
    Open();
    std::vector<std::string> unlocked;
    w.events.ChallengeUnlocked.Subscribe(owner, [&] { unlocked.push_back("ChallengeUnlocked"); });
    // Level numbers count from 0 here, so 7 is the level the label shows as 8.
    panel->SelectLevel(7);
    w.Settle();
    EXPECT_TRUE(unlocked.empty());
    EXPECT_EQ(w.PlayedLevel(), 7);
    EXPECT_EQ(w.data.LevelNumber(), 7);
    EXPECT_FALSE(w.data.IsRestarting);
}
