/*
 * Drives the logo screen and the loading bar through level loads whose progress and completion the
 * tests set by hand. A test makes the screen, raises LevelLoadStarted with a load, runs frames so
 * the bar catches up, then completes the load and checks the play button, the OnGameLoaded count
 * and the screen's removal. Progress shows only after a frame, while completion is expected to act
 * within the call itself.
 */
#include <gtest/gtest.h>

#include "StartScreensWorld.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/screens/LogoUi.h"
#include "game/ui/screens/TalloProgressBar.h"

using startscreens::World;

namespace {

// A level load whose progress the test sets.
struct FakeLoad : engine::AsyncOperation {
    void SetProgress(float p) { m_progress = p; }
};

struct Logo : ::testing::Test, World {
    // The OnGameLoaded subscription hangs on this member, which is destroyed before the World base
    // that holds the events.
    engine::Trackable owner;
    int gameLoaded = 0;
    UI::LogoUi* logo = nullptr;
    // Tells whether the screen still exists. The raw logo pointer can't, and must not be followed
    // once Destroyed() is true.
    engine::Ref<UI::LogoUi> made;

    Logo() {
        events.OnGameLoaded.Subscribe(owner, [this] { ++gameLoaded; });
    }
    // The skip flag is set after the screen is made but before a test raises LevelLoadStarted, so
    // it is in place when the load arrives.
    void Make(bool skipPlayButton) {
        logo = Screen<UI::LogoUi>("ui/screens/Logo.json");
        ASSERT_NE(logo, nullptr);
        ASSERT_NE(logo->m_playButton, nullptr);
        ASSERT_NE(logo->m_progressBar, nullptr);
        logo->m_skipPlayButton = skipPlayButton;
        made = logo;
    }
    float Bar() const { return logo->m_progressBar->FillAmount(); }
    bool Destroyed() const { return !made; }
};

} // namespace

TEST_F(Logo, ItIsUpAtOnceAndItsBarGoesOnFromEightyPercentWithTheFirstLoadOnly) {
    Make(false);
    EXPECT_EQ(logo->m_canvasGroup->Alpha(), 1.f); // visible as authored, no fade
    EXPECT_FALSE(logo->m_playButton->Visible());
    EXPECT_EQ(logo->m_showOnLoad->Alpha(), 0.f);
    auto load = std::make_shared<FakeLoad>();
    events.LevelLoadStarted.Raise(load);
    EXPECT_TRUE(logo->IsLoading());
    Frames(1);
    EXPECT_NEAR(Bar(), 0.8f, 1e-5);
    load->SetProgress(0.5f);
    auto other = std::make_shared<FakeLoad>();
    events.LevelLoadStarted.Raise(other); // a later load is not the one shown
    other->SetProgress(0.9f);
    Frames(1);
    // The load fills the last fifth of the bar: 0.8 + 0.2 * 0.5 = 0.9. Had the bar followed the
    // later load at 0.9, it would read 0.98.
    EXPECT_NEAR(Bar(), 0.9f, 1e-5);
    other->Complete(true);
    Frames(1);
    EXPECT_FALSE(logo->m_playButton->Visible());
    EXPECT_EQ(gameLoaded, 0);
}

TEST_F(Logo, WhenTheLevelIsReadyThePlayButtonLeadsIntoTheGameOnce) {
    Make(false);
    auto load = std::make_shared<FakeLoad>();
    events.LevelLoadStarted.Raise(load);
    Frames(1);
    load->Complete(true);
    // No frame runs after Complete, so the swap of the two groups has to happen inside that call.
    EXPECT_EQ(logo->m_showOnLoad->Alpha(), 1.f);
    EXPECT_EQ(logo->m_hideOnLoad->Alpha(), 0.f);
    Seconds(0.5); // the button's appearance
    ASSERT_TRUE(logo->m_playButton->Visible());
    ASSERT_TRUE(logo->m_playButton->Active());
    EXPECT_EQ(gameLoaded, 0);
    logo->m_playButton->Click();
    logo->m_playButton->Click(); // a second press in the same frame finds it going
    EXPECT_EQ(gameLoaded, 1);
    // OnGameLoaded is raised within the click, but the screen's removal is looked for only after a
    // frame.
    Frames(1);
    EXPECT_TRUE(Destroyed());
    events.LevelLoadStarted.Raise(std::make_shared<FakeLoad>()); // nobody listens any more
}

TEST_F(Logo, SkippingThePlayButtonGoesOnAsSoonAsTheLevelIsReady) {
    struct Case {
        const char* name;
        bool doneBeforeShown;
    };
    // Both cases share one world, so the counter starts again from 0 and Make builds a new screen
    // for each. In the second, the load is complete before the screen hears of it, so no later
    // completion can move it on.
    for (auto c : {Case{"later", false}, Case{"already done", true}}) {
        SCOPED_TRACE(c.name);
        gameLoaded = 0;
        Make(true);
        auto load = std::make_shared<FakeLoad>();
        if (c.doneBeforeShown) load->Complete(true);
        events.LevelLoadStarted.Raise(load);
        if (!c.doneBeforeShown) {
            Frames(2);
            EXPECT_EQ(gameLoaded, 0);
            load->Complete(true);
        }
        EXPECT_EQ(gameLoaded, 1);
        Frames(1);
        EXPECT_TRUE(Destroyed());
    }
}

TEST(LoadingBar, ItFillsToEightyPercentOfTheAverageOfItsSources) {
    World world;
    auto* bar = engine::Template::Load("ui/screens/Loading.json")
                    ->Instantiate(world.engine.ActiveScene())
                    ->GetComponent<TalloProgressBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->m_progressBar, nullptr);
    ASSERT_NE(bar->m_label, nullptr);
    ASSERT_EQ(bar->loaders.size(), 2u); // the catalogue and the SDK
    world.Frames(1);
    EXPECT_NEAR(bar->m_progressBar->FillAmount(), 0.8f, 1e-5); // the test's SDK is up already
    EXPECT_EQ(bar->m_label->Text(), "Loading…");
    struct Case {
        std::vector<float> sources;
        float fill;
    };
    // The fill is 0.8 times the average: 1 and 0.5 average 0.75, giving 0.6, and two full sources
    // out of four give 0.4. With no sources the bar must read 0 instead of dividing by zero.
    for (const auto& c :
         {Case{{0.f, 0.f}, 0.f}, Case{{1.f, 0.5f}, 0.6f}, Case{{1.f, 1.f, 0.f, 0.f}, 0.4f}, Case{{}, 0.f}}) {
        bar->loaders.clear();
        for (float v : c.sources)
            bar->loaders.push_back([v] { return v; });
        world.Frames(1);
        EXPECT_NEAR(bar->m_progressBar->FillAmount(), c.fill, 1e-5);
    }
}
