// The panel as shipped: its template binds every control, its zone marker is one
// world unit in radius (so scaling it by the judge's radius draws the real zone),
// and the script command opens and closes it through the settings panel's events.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/headless/InputScript.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/AppManager.h"
#include "game/core/EventManager.h"
#include "game/debug/DebugUiController.h"
#include "tests/game/GameWorld.h"

namespace {

struct ShippedPanel : ::testing::Test, GameWorld {
    ShippedPanel() : GameWorld(Options{.shippedAssets = true}) {}
};

} // namespace

TEST_F(ShippedPanel, BindsEveryControlAndAZoneMarkerOfOneUnitRadius) {
    auto panelTemplate = engine::Template::Load("ui/screens/DebugPanel.json");
    ASSERT_NE(panelTemplate, nullptr);
    auto* p = panelTemplate->Instantiate(engine.ActiveScene())->GetComponent<UI::DebugUiController>();
    ASSERT_NE(p, nullptr);
    const std::vector<std::pair<const char*, const void*>> controls = {
        {"previous", p->m_prevLevelButton},     {"next", p->m_nextLevelButton},
        {"slider", p->m_levelSelector},         {"level label", p->m_levelNumberText},
        {"mask", p->m_TargetImageToggle},       {"hard mask", p->m_ForceHardModeToggle},
        {"three stars", p->m_ThreeStarsToggle}, {"add coins", p->m_addMoneyButton},
        {"pencil", p->m_pencilToggle},          {"pen colour", p->m_pencilColorButton},
        {"win stars", p->m_newWinStarsToggle},  {"confetti", p->m_winConfettiToggle},
        {"canvas group", p->m_canvasGroup},
    };
    for (const auto& [name, control] : controls)
        EXPECT_NE(control, nullptr) << name;
    EXPECT_EQ(p->m_addMoneyValue, 5000);
    EXPECT_EQ(p->m_showPanelTime, 0.2f);
    EXPECT_EQ(p->m_hidePanelTime, 0.1f);
    // The pen colour button starts as the pen does, blue, so its first press makes it green.
    ASSERT_NE(p->m_pencilColorButton, nullptr);
    EXPECT_EQ(p->m_pencilColorButton->Object().GetComponent<engine::Graphic>()->GetColor(),
              engine::Color::Blue());

    ASSERT_NE(p->ThreeStarsZoneSprite, nullptr);
    auto* marker = p->ThreeStarsZoneSprite->Instantiate(engine.ActiveScene());
    auto* sprite = marker->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->GetTexture(), nullptr) << "the marker image was not generated";
    engine::Rect bounds = sprite->WorldBounds();
    EXPECT_FLOAT_EQ(bounds.width, 2.f);
    EXPECT_FLOAT_EQ(bounds.height, 2.f);
}

TEST_F(ShippedPanel, TheScriptCommandRaisesTheSettingsPanelsRequests) {
    std::string error;
    EXPECT_FALSE(engine::headless::InputScript::Parse("debugpanel", error));
    EXPECT_FALSE(engine::headless::InputScript::Parse("debugpanel open", error));
    auto script = engine::headless::InputScript::Parse("debugpanel show\nwait 1\ndebugpanel hide\n", error);
    ASSERT_TRUE(script) << error;
    auto& events = *ProjectContext::Installer().m_eventManager;
    std::vector<std::string> heard;
    engine::Trackable owner;
    events.DebugShowRequested.Subscribe(owner, [&] { heard.push_back("show"); });
    events.DebugHideRequested.Subscribe(owner, [&] { heard.push_back("hide"); });
    for (int frame = 0; frame < 4; ++frame) {
        script->Apply(engine.Input(), {1080, 1920}, frame / 30.0);
        if (frame == 0) {
            EXPECT_EQ(heard, (std::vector<std::string>{"show"}));
        }
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"show", "hide"}));
}

// While a solved level's win screen has its buttons up, the open panel leaves them
// free: its box rises above Next and Replay, and is back in its place at the next level.
TEST_F(ShippedPanel, OnAWinTheBoxRisesClearOfTheWinScreensButtons) {
    auto* p = engine::Template::Load("ui/screens/DebugPanel.json")
                  ->Instantiate(engine.ActiveScene())
                  ->GetComponent<UI::DebugUiController>();
    auto* win = engine::Template::Load("ui/screens/WinUi.json")->Instantiate(engine.ActiveScene());
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->m_panel, nullptr);
    auto top = [](engine::SceneObject* o) { return engine::RectTransform::Of(*o)->WorldRect().Max().y; };
    auto bottom = [](engine::SceneObject* o) { return engine::RectTransform::Of(*o)->WorldRect().Min().y; };
    engine.StepVirtual(); // lays the canvases out
    const float rest = bottom(&p->m_panel->Object());
    ASSERT_LT(rest, top(win->Find("SafeArea/Next"))) << "nothing to rise above";
    p->LiftForWin(true);
    engine.StepVirtual();
    for (const char* button : {"SafeArea/Next", "SafeArea/Replay"})
        EXPECT_GT(bottom(&p->m_panel->Object()), top(win->Find(button))) << button;
    p->LiftForWin(false);
    engine.StepVirtual();
    EXPECT_FLOAT_EQ(bottom(&p->m_panel->Object()), rest);
}
