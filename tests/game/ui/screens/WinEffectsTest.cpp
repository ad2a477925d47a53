// The shipped win screen's own effects: confetti falls on a good line through the pooled
// effects, extra stars twinkle round the rating, and the debug panel's two switches turn
// each of them off and on again.
#include <gtest/gtest.h>

#include "ScreensWorld.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/ConfigStore.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameEvents.h"
#include "game/effects/pool/EffectConfig.h"
#include "game/effects/pool/EffectManager.h"
#include "game/ui/screens/WinUiController.h"

namespace {

struct WinEffects : ::testing::Test, screensworld::World {
    engine::ConfigStore store;
    PoolEffects::EffectManager* pool = nullptr;
    UI::WinUiController* win = nullptr;

    void SetUp() override {
        engine.ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>().orthographicSize = 10;
        TalloGameConfig remote;
        remote.gameplay_stars_enable = 1;
        Start(remote);
        pool = &PoolEffects::EffectManager::CreateInScene(engine.ActiveScene(), container, store,
                                                          "config/PoolEffects.json");
        win = Screen<UI::WinUiController>("ui/screens/WinUi.json");
        ASSERT_NE(win, nullptr);
    }
    void GoodLine() {
        data.LineRating = 3;
        events.NormalGameEvents->OnLineGood.Raise();
        engine.RunSeconds(0.5);
    }
    auto* Confetti() const { return win->m_effectWin->m_effect.CurrentEffectPlayer(); }
};

} // namespace

TEST_F(WinEffects, AGoodLineLetsConfettiFallFromAboveTheViewAndHidingFadesIt) {
    ASSERT_NE(win->m_effectWin, nullptr);
    GoodLine();
    auto* confetti = Confetti();
    ASSERT_NE(confetti, nullptr) << "the confetti effect did not play";
    EXPECT_TRUE(confetti->IsPlaying());
    // In the world, not under the screen's pixel-sized canvas: it starts above the view.
    EXPECT_EQ(confetti->Object().Parent(), nullptr);
    for (auto* emitter : confetti->Object().Children()) EXPECT_GT(emitter->Position().y, 10.f) << emitter->Name();
    win->Hide();
    EXPECT_EQ(Confetti(), nullptr); // faded, handed back to the pool when it ends
}

TEST_F(WinEffects, ExtraStarsTwinkleRoundTheRatingWhileTheScreenShows) {
    auto* stars = win->additionalStarsEffect;
    ASSERT_NE(stars, nullptr);
    EXPECT_TRUE(stars->ActiveSelf());
    ASSERT_GE(stars->Children().size(), 4u);
    for (auto* spark : stars->Children()) {
        auto* image = spark->GetComponent<engine::UiImage>();
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->GetTexture(), nullptr) << spark->Name();
    }
    GoodLine();
    EXPECT_TRUE(stars->ActiveInHierarchy());
    const float before = stars->Children()[0]->LocalScale().x;
    engine.RunSeconds(0.4);
    EXPECT_NE(stars->Children()[0]->LocalScale().x, before); // it twinkles
}

// What the debug panel's "Win stars" and "Confetti" switches set.
TEST_F(WinEffects, SwitchedOffNeitherEffectIsSeenAndSwitchedOnBothAreAgain) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        win->additionalStarsEffect->SetActive(on);
        win->isConfettiEffect = on;
        GoodLine();
        EXPECT_EQ(Confetti() != nullptr, on);
        EXPECT_EQ(win->additionalStarsEffect->ActiveInHierarchy(), on);
        win->Hide();
        engine.RunSeconds(5);
    }
}
