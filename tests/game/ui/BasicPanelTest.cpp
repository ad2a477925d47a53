/*
 * Checks how the top bar routes a back click to one of the screens and how it sends coins flying
 * to its counter. Screens register a back action with the bar through the header events when they
 * are shown; a click on the bar then picks among those still shown by sorting order. The screens
 * write their names to a shared log, which tells who was picked. The coin part loads the real
 * header layout instead, raises a flight event and steps frames until the flight is over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiWorld.h"
#include "engine/Camera.h"
#include "engine/ClipAnimation.h"
#include "engine/ui/Canvas.h"
#include "game/core/HeaderEvents.h"
#include "game/economy/CoinsController.h"
#include "game/effects/EffectConfig.h"
#include "game/effects/FlightEffect.h"
#include "game/ui/BasicPanelUiController.h"
#include "game/ui/ButtonController.h"

using uiworld::json;

namespace {

// A screen whose back action writes its name.
class BackScreen : public UI::BaseUiController {
public:
    // Borrowed from the fixture, which must outlive the screen's clicks; while it is null a back
    // click leaves no trace.
    std::vector<std::string>* log = nullptr;
    // Read on each Show, so a change takes effect when the screen is shown again, even if it is
    // shown already.
    bool backVisible = true;
    void Init() override { SetInstantlyVisible(false); }
    void Show() override {
        // The base Show comes first so that the screen already counts as shown when it registers:
        // the bar does not offer its back button without a shown screen that has back logic.
        BaseUiController::Show();
        RegisterBackLogic(backVisible);
    }
    void OnClickBack() override {
        if (log) log->push_back(Object().Name());
    }
};
DRAWFIX_REGISTER_COMPONENT(BackScreen);

json BackButtonJson() {
    return {{"name", "Back"},
            {"components",
             {{{"type", "RectTransform"}},
              {{"type", "UiImage"}},
              {{"type", "UiButton"}},
              {{"type", "ButtonController"}}}}};
}

struct BackRouting : ::testing::Test, uiworld::World {
    BasicPanelUiController* panel = nullptr;
    std::vector<std::string> log;

    BackRouting() {
        // The bar is built and initialized before any screen, so it is there to take their
        // registrations. "@Back" refers to the child button by its name.
        panel = MakeWith<BasicPanelUiController>(uiworld::ScreenJson(
            "Top bar", 500, {{"type", "BasicPanelUiController"}, {"m_backButton", "@Back"}},
            {BackButtonJson()}));
        panel->Init();
    }
    BackScreen* Screen(const std::string& name, int order) {
        auto* s = MakeWith<BackScreen>(uiworld::ScreenJson(name, order, {{"type", "BackScreen"}}));
        s->log = &log;
        s->Init();
        return s;
    }
    void Back() { panel->m_backButton->Click(); }
    // Two shown screens, the second above the first.
    std::pair<BackScreen*, BackScreen*> LowAndHigh() {
        // Low has order 0 and High 5, so a back click goes to High while both are shown.
        auto* low = Screen("Low", 0);
        auto* high = Screen("High", 5);
        low->Show();
        high->Show();
        return {low, high};
    }
};

} // namespace

TEST_F(BackRouting, GoesToTheShownScreenWithTheHighestSortingOrder) {
    struct Case {
        std::vector<std::pair<std::string, int>> screens; // in registration order
        std::string expected;
    };
    // The highest order wins, and among equals the later registration. With A 2, B 2 and C 1 the
    // answer is B: C came last but is lower, and B came after A.
    const std::vector<Case> cases = {
        {{{"Low", 1}, {"High", 5}}, "High"},
        {{{"High", 5}, {"Low", 1}}, "High"},       // not the later registration
        {{{"First", 3}, {"Second", 3}}, "Second"}, // equal orders: the later one
        {{{"A", 2}, {"B", 2}, {"C", 1}}, "B"},
        {{{"Popup", 10}, {"Level", 0}, {"Win", 10}}, "Win"},
    };
    for (const auto& c : cases) {
        log.clear();
        std::vector<BackScreen*> made;
        // All screens are made before the first is shown, and they register in Show, so the list
        // order is the registration order.
        for (const auto& [name, order] : c.screens)
            made.push_back(Screen(name, order));
        for (auto* s : made)
            s->Show();
        Back();
        EXPECT_EQ(log, std::vector<std::string>{c.expected}) << c.expected;
        for (auto* s : made)
            s->Object().Destroy();
        // The frame lets the destroyed screens go before the next case. A leftover High with order
        // 5 would otherwise beat First and Second, which have 3.
        engine.StepVirtual();
    }
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error, "Not found candidate for back click"), 0u);
}

TEST_F(BackRouting, AHiddenScreenKeepsItsEntryButIsPassedOverUntilShownAgain) {
    auto* popup = Screen("Popup", 10);
    auto* level = Screen("Level", 0);
    level->Show();
    popup->Show();
    popup->Hide();
    Back();
    EXPECT_EQ(log, std::vector<std::string>{"Level"});
    // Popup was hidden, not removed, so its entry still counts beside Level's.
    EXPECT_EQ(panel->BackLogicCount(), 2u);
    popup->Show(); // registers again: the entry is replaced, its place kept
    EXPECT_EQ(panel->BackLogicCount(), 2u);
    Back();
    EXPECT_EQ(log, (std::vector<std::string>{"Level", "Popup"}));
}

TEST_F(BackRouting, WithNoShownScreenTheClickIsReportedAndIgnored) {
    auto* s = Screen("Level", 0);
    s->Show();
    s->Hide();
    Back();
    EXPECT_TRUE(log.empty());
    // The error is what tells a click with no candidate from one that reached an empty action;
    // both leave the log empty.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error, "Not found candidate for back click"), 1u);
}

TEST_F(BackRouting, AnEmptyActionIsChosenAndDoesNothing) {
    auto* high = LowAndHigh().second;
    // This replaces the action High registered in Show. The click must not fall through to Low
    // just because High has nothing to run.
    events.HeaderPanelEvents->SetBackButtonLogic.Raise(high, nullptr);
    Back();
    EXPECT_TRUE(log.empty()); // High was chosen; its action is empty
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error, "Not found candidate for back click"), 0u);
}

TEST_F(BackRouting, ADestroyedScreenIsNeverChosen) {
    auto* high = LowAndHigh().second;
    // High is destroyed without a Hide, so nothing has told the bar that the screen stopped being
    // shown.
    high->Object().Destroy();
    engine.StepVirtual();
    Back();
    EXPECT_EQ(log, std::vector<std::string>{"Low"});
}

TEST_F(BackRouting, TheBarIsVisibleAndTheScreensSetItsBackButton) {
    EXPECT_EQ(panel->m_canvasGroup->Alpha(), 1.f);
    EXPECT_TRUE(panel->m_canvasGroup->Interactable());
    auto* s = Screen("Home", 0);
    s->backVisible = false;
    s->Show();
    EXPECT_FALSE(panel->m_backButton->Visible());
    s->backVisible = true;
    s->Show();
    EXPECT_TRUE(panel->m_backButton->Visible());
    // The back button has no transition effects, so it takes clicks at once, with no frames to
    // wait for.
    EXPECT_TRUE(panel->m_backButton->Active());
}

// A back button with nothing to go back from is not offered: asked for with no shown
// screen that has back logic it stays away, and it goes in the frame its screen goes
// (a bonus level given up).
TEST_F(BackRouting, TheBackButtonIsUpOnlyWhileAShownScreenHasABackAction) {
    events.HeaderPanelEvents->BackButtonVisible.Raise(true);
    EXPECT_FALSE(panel->m_backButton->Visible());
    auto* s = Screen("Bonus", 0);
    s->Show();
    EXPECT_TRUE(panel->m_backButton->Visible());
    engine.StepVirtual(); // its screen is still up: the button stays
    EXPECT_TRUE(panel->m_backButton->Visible());
    s->Hide();
    // The bar drops the button on a frame step, not inside Hide, so the step is needed before the
    // check.
    engine.StepVirtual();
    EXPECT_FALSE(panel->m_backButton->Visible());
    // Bonus still has its entry from before, but an entry of a hidden screen is not enough to
    // bring the button back.
    events.HeaderPanelEvents->BackButtonVisible.Raise(true);
    EXPECT_FALSE(panel->m_backButton->Visible());
}

namespace {

// The shipped top bar, with the economy on, over a camera.
struct CoinFlight : ::testing::Test, uiworld::World {
    BasicPanelUiController* panel = nullptr;
    int collected = 0;
    engine::Trackable owner;

    CoinFlight() {
        engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", DRAWFIX_BINARY_DIR "/generated");
        Remote(1, 0);
        // The effects config is set before the header is created and initialized.
        config.m_effects = ProjectContext::Store().Get<EffectConfig>("config/EffectConfig.json");
        engine.ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>().orthographicSize = 10;
        panel = engine::Template::Load("ui/screens/Header.json")
                    ->Instantiate(engine.ActiveScene(), nullptr, &container)
                    ->GetComponent<BasicPanelUiController>();
        panel->Init();
        events.HeaderPanelEvents->CoinsEndCollect.Subscribe(owner, [this] { ++collected; });
    }
};

} // namespace

TEST_F(CoinFlight, AFlightStartsWhereAskedFliesToTheCounterAndReportsItsFirstArrivalOnce) {
    ASSERT_NE(panel->m_coins, nullptr);
    auto& start = engine.ActiveScene().CreateObject("Reward");
    start.SetPosition({0, -4, 0});
    events.HeaderPanelEvents->PlayCoinsFlightEffect.Raise(&start, 40);
    ASSERT_NE(panel->m_flightEffect, nullptr);
    // The event created the flight; it must aim at the bar's own target and begin at the Reward
    // object, at y -4, not at the bar.
    EXPECT_EQ(panel->m_flightEffect->TargetTransform(), panel->m_targetEffectPosition);
    EXPECT_NEAR(panel->m_flightEffect->Object().Position().x, 0, 1e-4);
    EXPECT_NEAR(panel->m_flightEffect->Object().Position().y, -4, 1e-4);
    auto* bump = panel->m_coins->Object().GetComponent<engine::ClipAnimation>();
    bool bumped = false;
    auto* flight = panel->m_flightEffect;
    // The flight destroys itself at its end; only its token may be read after that.
    auto alive = flight->AliveToken();
    // The token is tested first, so the short circuit keeps flight from being read once it has
    // destroyed itself.
    auto playing = [&] { return !alive.expired() && flight->IsPlaying(); };
    // The limit of 600 frames, 20 s, makes a flight that never ends fail the check below instead
    // of hanging the test.
    for (int f = 0; f < 600 && playing(); ++f) {
        engine.StepVirtual();
        // Latched on each frame, since the counter's clip may be over before the flight is.
        bumped = bumped || bump->IsPlaying();
    }
    EXPECT_FALSE(playing());
    EXPECT_EQ(collected, 1);
    EXPECT_TRUE(bumped);
}
