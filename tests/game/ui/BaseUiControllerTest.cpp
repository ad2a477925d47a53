/*
 * Checks how a screen's shown state, its canvas group and its hold on drawing change together
 * through Show and Hide. A small screen class is built from JSON with chosen fade times, then the
 * virtual clock is stepped and the alpha, the touch flags and data.CanDraw() are read. The shown
 * state changes at the call while the alpha may lag behind by a fade or a clip, so values are read
 * both right after a call and some frames later. A frame lasts 1/30 s, and the frame counts are
 * picked against the fade times.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ClipAnimation.h"
#include "engine/ui/Canvas.h"
#include "game/ui/BaseUiController.h"

using uiworld::json;

namespace {

// A plain screen: Init as most screens do it, and counted.
class FadeTestScreen : public UI::BaseUiController {
public:
    int inits = 0;
    void Init() override {
        ++inits;
        SetInstantlyVisible(false);
    }
};
DRAWFIX_REGISTER_COMPONENT(FadeTestScreen);

struct Screens : ::testing::Test, uiworld::World {
    FadeTestScreen* Screen(json fields = json::object(), bool withGroup = true) {
        fields["type"] = "FadeTestScreen";
        json t = uiworld::ScreenJson("Screen", 0, fields);
        // Index 2 is the canvas group's place in the component list that ScreenJson builds, so
        // this must follow a change of that order.
        if (!withGroup) t["components"].erase(2);
        return MakeWith<FadeTestScreen>(t);
    }
    static float Alpha(FadeTestScreen& s) { return s.m_canvasGroup->Alpha(); }
    // Inert and Live are not opposites: during a fade in a screen is neither, as it blocks
    // raycasts without being interactable.
    static bool Inert(FadeTestScreen& s) {
        return !s.m_canvasGroup->Interactable() && !s.m_canvasGroup->BlocksRaycasts();
    }
    static bool Live(FadeTestScreen& s) {
        return s.m_canvasGroup->Interactable() && s.m_canvasGroup->BlocksRaycasts();
    }
};

} // namespace

TEST_F(Screens, StartHiddenAndInertWithTheSharedManagers) {
    auto* s = Screen();
    ASSERT_NE(s->m_canvasGroup, nullptr);
    EXPECT_EQ(Alpha(*s), 0.f);
    EXPECT_TRUE(Inert(*s));
    EXPECT_FALSE(s->IsShowed());
    EXPECT_EQ(s->Events(), &events);
    EXPECT_EQ(s->Configs(), &config);
    EXPECT_EQ(s->Data(), &data);
}

TEST_F(Screens, AFadeTimeOfZeroShowsAndEnablesTheScreenInTheFrameOfShow) {
    auto* s = Screen({{"m_showPanelTime", 0}, {"m_hidePanelTime", 0}});
    // No frame is stepped in this test, so a zero time that still needed one frame of fading would
    // fail here.
    s->Show();
    EXPECT_EQ(Alpha(*s), 1.f);
    EXPECT_TRUE(Live(*s));
    s->Hide();
    EXPECT_EQ(Alpha(*s), 0.f);
    EXPECT_TRUE(Inert(*s));
}

TEST_F(Screens, FadeInTakesNoTouchesUntilItEndsAndHideStopsThemAtOnce) {
    auto* s = Screen({{"m_showPanelTime", 0.2}, {"m_hidePanelTime", 0.1}});
    engine.StepVirtual(); // Show comes inside a frame, as it does in play
    s->Show();
    EXPECT_TRUE(s->IsShowed()); // at the call, not when the fade ends
    EXPECT_EQ(Alpha(*s), 0.f);
    engine.StepVirtual();
    // One frame of a 0.2 s fade gives 0.0333 / 0.2, an alpha of about 0.167.
    EXPECT_NEAR(Alpha(*s), (1 / 30.f) / 0.2f, 1e-4);
    // Nothing on it takes a tap, and a tap does not fall through to the screen behind.
    EXPECT_FALSE(s->m_canvasGroup->Interactable());
    EXPECT_TRUE(s->m_canvasGroup->BlocksRaycasts());
    engine.RunFrames(6); // 7/30 s > 0.2 s
    EXPECT_EQ(Alpha(*s), 1.f);
    EXPECT_TRUE(Live(*s));

    s->Hide();
    EXPECT_FALSE(s->IsShowed());
    EXPECT_TRUE(Inert(*s));    // at once
    EXPECT_EQ(Alpha(*s), 1.f); // the fade out starts from where it is
    // Four frames are 0.133 s, just past the hide time of 0.1 s.
    engine.RunFrames(4);
    EXPECT_EQ(Alpha(*s), 0.f);
}

TEST_F(Screens, ShowingAShownScreenTakesNoSecondBlockAndRestartsTheFade) {
    auto* s = Screen({{"m_blockDraw", true}, {"m_showPanelTime", 0.2}});
    s->Show();
    engine.RunFrames(10);
    EXPECT_FALSE(data.CanDraw());
    s->Show();
    EXPECT_EQ(Alpha(*s), 0.f); // from alpha 0 again
    s->Hide();
    EXPECT_TRUE(data.CanDraw()); // one Hide releases the one block
    // The screen is already hidden, so there is no block left to release; a second release would
    // log the error counted below.
    s->Hide();
    EXPECT_TRUE(data.CanDraw());
    EXPECT_EQ(
        engine::Log::Count(engine::LogLevel::Error, "Drawing was not blocked, yet is trying to unblock."),
        0u);
}

TEST_F(Screens, BlocksOfSeveralScreensBalance) {
    auto* a = Screen({{"m_blockDraw", true}});
    auto* b = Screen({{"m_blockDraw", true}});
    auto* free = Screen({{"m_blockDraw", false}});
    a->Show();
    b->Show();
    free->Show();
    // a and b hold one block each, so this Hide leaves one and drawing comes back only when b lets
    // go too.
    a->Hide();
    EXPECT_FALSE(data.CanDraw()); // b still holds its block
    free->Hide();
    EXPECT_FALSE(data.CanDraw());
    b->Hide();
    EXPECT_TRUE(data.CanDraw());
    a->Hide(); // hidden already: nothing to release
    EXPECT_TRUE(data.CanDraw());
    EXPECT_EQ(
        engine::Log::Count(engine::LogLevel::Error, "Drawing was not blocked, yet is trying to unblock."),
        0u);
}

TEST_F(Screens, AHideRightAfterAShowEndsHidden) {
    auto* s = Screen({{"m_showPanelTime", 0.3}, {"m_hidePanelTime", 0.05}});
    s->Show();
    engine.StepVirtual();
    s->Hide();
    // 20 frames are 0.667 s, longer than the 0.3 s show time: a fade in that Hide failed to stop
    // would have ended at alpha 1 by now.
    engine.RunFrames(20);
    EXPECT_EQ(Alpha(*s), 0.f);
    EXPECT_TRUE(Inert(*s));
}

TEST_F(Screens, TheHideClipRunsToItsEndBeforeTheFadeOut) {
    // The clip has a length but no tracks, so it cannot move the alpha itself; what the test sees
    // is the fade alone.
    json clip = {{"name", "Out"}, {"length", 0.5}, {"tracks", json::array()}};
    json t = uiworld::ScreenJson("Screen", 0,
                                 {{"type", "FadeTestScreen"},
                                  {"m_hidePanelAnim", "Out"},
                                  {"m_showPanelTime", 0},
                                  {"m_hidePanelTime", 0.1}});
    t["components"].push_back({{"type", "ClipAnimation"}, {"clips", {clip}}});
    auto* s = MakeWith<FadeTestScreen>(t);
    ASSERT_NE(s->m_anim, nullptr);
    s->Show();
    s->Hide();
    EXPECT_EQ(s->m_anim->PlayingClip(), "Out");
    EXPECT_TRUE(Inert(*s));
    engine.RunFrames(12); // 0.4 s: the clip still plays, the alpha waits
    EXPECT_EQ(Alpha(*s), 1.f);
    // 20 frames in all, 0.667 s, cover the 0.5 s clip and the 0.1 s fade after it.
    engine.RunFrames(8);
    EXPECT_EQ(Alpha(*s), 0.f);
}

TEST_F(Screens, WithoutACanvasGroupShowAndHideOnlyTrackTheStateAndTheBlock) {
    auto* s = Screen({{"m_blockDraw", true}}, false);
    EXPECT_EQ(s->m_canvasGroup, nullptr);
    EXPECT_FALSE(s->CanSetCanvasState(true));
    s->Show();
    engine.RunFrames(10);
    EXPECT_TRUE(s->IsShowed());
    EXPECT_FALSE(data.CanDraw());
    s->Hide();
    EXPECT_TRUE(data.CanDraw());
}

TEST_F(Screens, SwitchStateShowsOneGroupAndHidesTheOther) {
    auto* s = Screen();
    auto& a = s->Object().CreateChild("A")->AddComponent<engine::CanvasGroup>();
    auto& b = s->Object().CreateChild("B")->AddComponent<engine::CanvasGroup>();
    // The first group takes the flag and the second its opposite, with no fade and no frame in
    // between.
    UI::BaseUiController::SwitchState(true, &a, &b);
    EXPECT_EQ(a.Alpha(), 1.f);
    EXPECT_TRUE(a.Interactable() && a.BlocksRaycasts());
    EXPECT_EQ(b.Alpha(), 0.f);
    EXPECT_FALSE(b.Interactable() || b.BlocksRaycasts());
    UI::BaseUiController::SwitchState(false, &a, &b);
    EXPECT_EQ(a.Alpha(), 0.f);
    EXPECT_EQ(b.Alpha(), 1.f);
}
