// A window resized (or switched to the whole screen) after a level started must not
// change the verdict: the real game plays level 2, whose piece lies in the top half,
// the screen changes size, and the level's hint path drawn at the new size is good.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "engine/ui/Pointer.h"
#include "game/core/AppManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/debug/AutoPlayer.h"
#include "game/effects/pool/EffectManager.h"
#include "game/ui/screens/LogoUi.h"
#include "sdk/Tallo.h"
#include "tests/game/GameWorld.h"

namespace {

// The screen of a window whose size the test sets.
class ResizableScreen : public engine::Platform {
public:
    engine::Vec2 size{1080, 1920};
    engine::Vec2 ScreenSize() const override { return size; }
};

struct ResizedLevel : ::testing::TestWithParam<engine::Vec2>, GameWorld {
    ResizedLevel() : GameWorld(Options{.shippedAssets = true}) {}
    ResizableScreen* screen = nullptr;
    int good = 0, bad = 0;
    engine::Trackable owner;

    void SetUp() override {
        auto platform = std::make_unique<ResizableScreen>();
        screen = platform.get();
        engine.SetPlatform(std::move(platform));
        RegisterGameScene();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Tallo::Step();
            engine.StepVirtual();
        }
    }
    // Starts the game at the stored level and waits until that level has slid in.
    DataManager& PlayLevel(int levelNumber) {
        auto& installer = ProjectContext::Installer();
        DataManager& data = *installer.m_dataManager;
        data.SetLevelNumber(levelNumber);
        installer.m_eventManager->NormalGameEvents->OnLineGood.Subscribe(owner, [this] { ++good; });
        installer.m_eventManager->NormalGameEvents->OnLineBad.Subscribe(owner, [this] { ++bad; });
        Tallo::init({});
        engine.LoadSceneAsync("Game");
        Frames(3);
        if (auto* logo = engine.ActiveScene().Find("Logo"))
            if (auto* ui = logo->GetComponent<UI::LogoUi>()) ui->OnPlayButtonClicked();
        for (int i = 0; i < 300 && (data.CurrentLevel().IsEmpty() || !data.IsDrawing); ++i) Frames(1);
        Frames(60); // the slide-in settles
        return data;
    }
    void DrawHintPath(const DataManager& data) {
        for (const auto& frame : autoplay::StrokeThrough(autoplay::HintPathOnScreen(data), 4)) {
            autoplay::Apply(engine.Input(), frame);
            Frames(1);
        }
        Frames(5);
    }
};

} // namespace

TEST_P(ResizedLevel, TheHintPathOfLevelTwoIsGoodAtTheSizeTheScreenHasNow) {
    DataManager& data = PlayLevel(1);
    ASSERT_FALSE(data.CurrentLevel().IsEmpty());
    ASSERT_EQ(data.CurrentLevel().levelNumber, 1);
    screen->size = GetParam();
    Frames(2);
    DrawHintPath(data);
    EXPECT_EQ(good, 1);
    EXPECT_EQ(bad, 0);
}

// Unchanged, the whole of a large portrait screen, a smaller window.
INSTANTIATE_TEST_SUITE_P(Sizes, ResizedLevel,
                         ::testing::Values(engine::Vec2{1080, 1920}, engine::Vec2{2160, 3840}, engine::Vec2{540, 960}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });
