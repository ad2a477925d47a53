#include <gtest/gtest.h>

#include "../ui/screens/ScreensWorld.h"
#include "engine/headless/InputScript.h"
#include "engine/ui/Pointer.h"
#include "game/core/GameEvents.h"
#include "game/core/HeaderEvents.h"
#include "game/debug/AutoPlayer.h"
#include "game/debug/ScreenButtons.h"
#include "game/ui/BasicPanelUiController.h"
#include "game/ui/ButtonController.h"
#include "game/ui/screens/HintVideoUiController.h"
#include "game/ui/screens/WinUiController.h"

namespace {

// The win screen after a one-star line, with the coin offer that can cover it.
struct ScreenButtonPresses : ::testing::Test, screensworld::World {
    UI::WinUiController* win = nullptr;
    UI::HintVideoUiController* offer = nullptr;

    ScreenButtonPresses() {
        engine.ActiveScene().CreateObject("EventSystem").AddComponent<engine::PointerInputModule>();
        TalloGameConfig remote;
        remote.gameplay_stars_enable = 1;
        remote.gameplay_lamp = 1;
        Start(remote);
        win = Screen<UI::WinUiController>("ui/screens/WinUi.json");
        offer = Screen<UI::HintVideoUiController>("ui/screens/HintVideo.json");
        data.LineRating = 1;
        events.NormalGameEvents->OnLineGood.Raise();
        Listen(events.NormalGameEvents->OnHideLevel, "OnHideLevel");
    }
    ButtonController* Front(const char* name) { return autoplay::FrontButton(engine.ActiveScene(), {name}); }
    // Plays an input script until it is over (or a frame limit).
    void Play(const std::string& text) {
        autoplay::RegisterScriptCommands();
        std::string error;
        auto script = engine::headless::InputScript::Parse(text, error);
        ASSERT_TRUE(script) << error;
        for (int i = 0; i < 600 && !script->Finished(); ++i) {
            script->Apply(engine.Input(), engine.GetPlatform().ScreenSize(), engine.Time().UnscaledTime());
            engine.StepVirtual();
        }
        EXPECT_TRUE(script->Finished());
    }
};

} // namespace

TEST_F(ScreenButtonPresses, OnlyDrawnButtonsCountAndAScreenThatBlocksDrawingCoversTheOnesBehind) {
    // The next button is still coming up with the checkmark: nobody can press it yet.
    EXPECT_EQ(Front("Next"), nullptr);
    engine.RunSeconds(1.5);
    EXPECT_EQ(Front("Next"), win->m_nextButton);
    EXPECT_EQ(Front("Replay"), win->m_replayButton);

    events.NotEnoughCoins.Raise();
    engine.RunSeconds(0.5);
    EXPECT_EQ(Front("Next"), nullptr); // covered by the offer
    EXPECT_EQ(autoplay::FindShownButton(engine.ActiveScene(), "Next"), win->m_nextButton);
    EXPECT_EQ(autoplay::FrontButton(engine.ActiveScene(), {"Next", "Close"}), offer->m_backButton);
    EXPECT_TRUE(autoplay::ModalScreenShown(engine.ActiveScene()));
}

TEST_F(ScreenButtonPresses, ClickWaitsForTheButtonAndPressesItThroughThePointer) {
    // Given before the button is up: the command waits for it.
    Play("click Next\n");
    EXPECT_EQ(raised, std::vector<std::string>{"OnHideLevel"});
    EXPECT_EQ(data.NextLevelNumber, data.LevelNumber());
}

TEST_F(ScreenButtonPresses, ClickOnAButtonBehindAnOpenOfferReachesTheOfferInstead) {
    engine.RunSeconds(1.5);
    events.NotEnoughCoins.Raise();
    engine.RunSeconds(0.5);
    // The named button is found, but the pointer lands on the offer that covers it.
    Play("click Next\n");
    EXPECT_TRUE(raised.empty());
    Play("click Close\nwait 10\nclick Next\n");
    EXPECT_FALSE(offer->IsShowed());
    EXPECT_EQ(raised, std::vector<std::string>{"OnHideLevel"});
}

// The header bar is made visible at once and never "shown"; its back button still counts.
TEST_F(ScreenButtonPresses, TheHeaderBarsBackButtonCountsThoughTheBarIsNeverShown) {
    auto* header = Screen<BasicPanelUiController>("ui/screens/Header.json");
    ASSERT_NE(header, nullptr);
    // A shown screen with a back action asks for the button.
    offer->Show();
    events.HeaderPanelEvents->BackButtonVisible.Raise(true);
    events.HeaderPanelEvents->SetBackButtonLogic.Raise(offer, [] {});
    engine.RunSeconds(0.5);
    EXPECT_FALSE(header->IsShowed());
    EXPECT_EQ(autoplay::FindShownButton(engine.ActiveScene(), "Back"), header->m_backButton);
    events.HeaderPanelEvents->BackButtonVisible.Raise(false);
    engine.RunSeconds(0.5);
    EXPECT_EQ(autoplay::FindShownButton(engine.ActiveScene(), "Back"), nullptr);
}

TEST(ClickCommand, TakesTheNameOfOneButton) {
    autoplay::RegisterScriptCommands();
    for (const char* wrong : {"click\n", "click Next Replay\n"}) {
        std::string error;
        EXPECT_FALSE(engine::headless::InputScript::Parse(wrong, error)) << wrong;
        EXPECT_NE(error.find("click takes"), std::string::npos) << error;
    }
}
