/*
 * Drives a level's hint dots through game events and checks the result in sprite alpha, active
 * state, animator state, pooled effects and sounds. The level component answers the points hint
 * and the good line by showing or hiding the dots' shared parent, while the dots themselves listen
 * for the pen. A dot subscribes when it is enabled and only if it already has an event manager, so
 * UpdateHintParam has to come before the parent is activated. Fades are routines whose first step
 * runs at once; later steps need engine frames of 1/30 s.
 */
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/HintComponent.h"
#include "game/drawing/HintConfig.h"
#include "game/drawing/LevelComponent.h"
#include "game/effects/pool/EffectManager.h"
#include "tests/game/GameWorld.h"

using engine::Vec2;

// Adds nothing to the effect player; it exists so that the template written in SetUp has a
// registered component type to name.
class HintTestSparkle : public PoolEffects::Player::EffectPlayer {};
DRAWFIX_REGISTER_COMPONENT(HintTestSparkle);

namespace {

// A level with two dots under an inactive parent, a pooled effect for reached
// dots, and a fade of 0.1 s (three frames).
class Dots : public ::testing::Test, protected GameWorld {
protected:
    // The dots go on reading this object after UpdateHintParam, so a test can change the fade time
    // later without handing it over again.
    HintConfig config;
    PoolEffects::EffectManager* effects = nullptr;
    engine::SceneObject* level = nullptr;
    engine::SceneObject* parent = nullptr;
    LevelComponent* component = nullptr;
    std::vector<HintComponent*> dots;
    int sounds = 0;
    engine::Trackable watcher;

    void SetUp() override {
        Write("fx/HintReached.json", R"({ "components": [ { "type": "HintTestSparkle" } ] })");
        auto& scene = engine.ActiveScene();
        effects = &scene.CreateObject("PoolEffects").AddComponent<PoolEffects::EffectManager>();
        effects->m_path = "fx/";
        effects->Init();

        config.CheckRadiusHint = 0.2f;
        config.ShowHideHintTime = 0.1f;
        config.EffectName = "HintReached";
        level = &scene.CreateObject("Level");
        parent = &scene.CreateObject("Hints", level);
        // Must happen before the dots are added: under an active parent they would be enabled at
        // once, without an event manager, and would miss the pen until enabled again.
        parent->SetActive(false);
        // Two units apart against a half-size of 0.2, so a pen at one dot cannot reach the other.
        for (Vec2 p : {Vec2(0, 0), Vec2(2, 0)}) {
            auto& dot = scene.CreateObject("Hint", parent);
            dot.SetLocalPosition({p, 0});
            dot.AddComponent<engine::SpriteRenderer>().SetAlpha(0);
            auto& anim = dot.AddComponent<engine::Animator>();
            engine::AnimationClip idle;
            idle.name = HintComponent::IdleState;
            anim.AddState({HintComponent::IdleState, idle, 1});
            auto& hint = dot.AddComponent<HintComponent>();
            hint.m_effectManager = effects;
            dots.push_back(&hint);
        }
        component = &level->AddComponent<LevelComponent>();
        component->SetParts(dots, parent, nullptr, nullptr, nullptr, nullptr);
        events.HintSound.Subscribe(watcher, [this] { ++sounds; });
        for (auto* d : dots) d->UpdateHintParam(config, &events); // as the hint presenter does at level start
        component->Init(&events);
    }

    void Pen(Vec2 p) { events.CurrentGameEvents->OnPenChange.Raise(p); }
    float Alpha(int i) const { return dots[i]->Renderer()->Alpha(); }
    // Effects are tagged with the dot's own object, so the count tells which dot played one.
    size_t EffectsUnder(int i) { return effects->GetActiveEffectsByTag(&dots[i]->Object()).size(); }
};

} // namespace

TEST_F(Dots, HidingDotsThatWereNeverShownDoesNothing) {
    events.CurrentGameEvents->OnLineGood.Raise();
    engine.RunFrames(5);
    EXPECT_FALSE(parent->ActiveSelf());
    EXPECT_EQ(Alpha(0), 0);
    Pen({0, 0}); // inactive dots never subscribed
    EXPECT_EQ(sounds, 0);
}

TEST_F(Dots, ThePointsHintFadesTheDotsInAndTheLineGoodFadesThemOut) {
    events.CurrentGameEvents->OnAskPointsHint.Raise();
    EXPECT_TRUE(parent->ActiveSelf());
    EXPECT_EQ(Alpha(0), 0); // first step at elapsed 0
    engine.StepVirtual();
    EXPECT_NEAR(Alpha(0), 1.f / 3, 1e-4);
    // Alpha runs 0, 1/3, 2/3, 1, so five more frames are enough to end the fade.
    engine.RunFrames(5);
    EXPECT_EQ(Alpha(0), 1);
    EXPECT_EQ(Alpha(1), 1);
    EXPECT_EQ(dots[0]->Object().GetComponent<engine::Animator>()->CurrentState(), HintComponent::IdleState);
    events.CurrentGameEvents->OnLineGood.Raise();
    engine.StepVirtual();
    EXPECT_LT(Alpha(0), 1);
    // The parent has to stay active until the fade out is over, or the dots would vanish at once.
    EXPECT_TRUE(parent->ActiveSelf());
    engine.RunFrames(6);
    EXPECT_EQ(Alpha(1), 0);
    EXPECT_FALSE(parent->ActiveSelf());
}

TEST_F(Dots, APenReachesADotOnlyStrictlyInsideItsSquare) {
    events.CurrentGameEvents->OnAskPointsHint.Raise();
    Pen({0.2f, 0});   // exactly the half-size along x: outside
    Pen({0.1f, -0.2f}); // exactly the half-size along y: outside
    EXPECT_EQ(sounds, 0);
    EXPECT_FALSE(dots[0]->ShowCheckAnim());
    // About 0.27 from the centre, so a circle of radius 0.2 would miss it; each axis is compared
    // on its own.
    Pen({0.19f, -0.19f});
    EXPECT_EQ(sounds, 1);
    EXPECT_TRUE(dots[0]->ShowCheckAnim());
    EXPECT_EQ(EffectsUnder(0), 1u);
    EXPECT_FALSE(dots[1]->ShowCheckAnim());
}

TEST_F(Dots, ADotLightsOnceUntilABadLineReArmsIt) {
    events.CurrentGameEvents->OnAskPointsHint.Raise();
    engine.RunFrames(5);
    Pen({0, 0});
    // Still inside the square, but a dot that is already checked makes no second sound.
    Pen({0.05f, 0});
    EXPECT_EQ(sounds, 1);
    events.CurrentGameEvents->OnLineBad.Raise();
    EXPECT_FALSE(dots[0]->ShowCheckAnim());
    EXPECT_EQ(Alpha(0), 1); // already visible: the fade in ends at once
    Pen({0, 0}); // the pool takes its one instance back for the new play
    EXPECT_EQ(sounds, 2);
    EXPECT_TRUE(dots[0]->ShowCheckAnim());
}

TEST_F(Dots, ADotEnabledBeforeItHadItsEventManagerDoesNotListen) {
    auto& stray = engine.ActiveScene().CreateObject("Stray", level);
    // The level is active, unlike the dots' parent, which is why this component is enabled
    // immediately.
    auto& hint = stray.AddComponent<HintComponent>(); // enabled now, no event manager yet
    hint.UpdateHintParam(config, &events);
    Pen({0, 0});
    EXPECT_FALSE(hint.ShowCheckAnim());
    stray.SetActive(false);
    stray.SetActive(true); // enabled again, now with one
    Pen({0, 0});
    EXPECT_TRUE(hint.ShowCheckAnim());
}

// Dividing elapsed 0 by length 0 would give NaN, so a fade without length has to go straight to
// its target.
TEST_F(Dots, AFadeOfZeroLengthSetsTheFinalAlphaOnItsFirstStep) {
    config.ShowHideHintTime = 0;
    parent->SetActive(true);
    auto handle = dots[0]->StartRoutine(dots[0]->ShowHideHint(true));
    EXPECT_EQ(Alpha(0), 1);
    EXPECT_FALSE(std::isnan(Alpha(0)));
    engine.StepVirtual();
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(Alpha(0), 1);
}

TEST_F(Dots, ShowingAVisibleDotRestartsItsIdleAnimationWithoutFading) {
    parent->SetActive(true);
    dots[0]->Renderer()->SetAlpha(1);
    auto* anim = dots[0]->Object().GetComponent<engine::Animator>();
    // Shows that the idle state seen below comes from ShowHideHint and was not there before.
    EXPECT_NE(anim->CurrentState(), HintComponent::IdleState);
    auto handle = dots[0]->StartRoutine(dots[0]->ShowHideHint(true));
    // The routine ends inside StartRoutine, with no frame run.
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(anim->CurrentState(), HintComponent::IdleState);
    EXPECT_EQ(Alpha(0), 1);
}

TEST_F(Dots, ResetHintsMakesEveryDotOpaqueAndUnsubscribingStopsListening) {
    events.CurrentGameEvents->OnAskPointsHint.Raise();
    component->ResetHints();
    EXPECT_EQ(Alpha(0), 1);
    // The two unsubscribe calls cover different events: this one stops the dots hearing the pen,
    // the component's stops a good line from hiding the parent.
    for (auto* d : dots) d->UnsubscripteHintsAnim();
    component->UnsubscribeEvents();
    Pen({0, 0});
    EXPECT_EQ(sounds, 0);
    events.CurrentGameEvents->OnLineGood.Raise();
    // Longer than the 0.1 s fade, so a hide that was still subscribed would have switched the
    // parent off by now.
    engine.RunFrames(6);
    EXPECT_TRUE(parent->ActiveSelf()); // no longer hides on a good line
}

TEST_F(Dots, TheLevelPictureFadesInOverItsShowTime) {
    auto& picture = engine.ActiveScene().CreateObject("Picture", level);
    auto& sprite = picture.AddComponent<engine::SpriteRenderer>();
    // Starts half visible so that the 0 after Init can only come from Init.
    sprite.SetAlpha(0.5f);
    auto& another = engine.ActiveScene().CreateObject("Level2").AddComponent<LevelComponent>();
    another.SetParts({}, nullptr, &sprite, nullptr, nullptr, nullptr);
    another.Init(&events);
    EXPECT_EQ(sprite.Alpha(), 0);
    engine.StepVirtual();
    EXPECT_NEAR(sprite.Alpha(), (1.f / 30) / LevelComponent::Show_Sprite_Time, 1e-5);
    engine.RunFrames(2);
    EXPECT_EQ(sprite.Alpha(), 1);
}

TEST_F(Dots, UpdateHintParamGivesTheDotAWorldScaleOfOne) {
    // Set after SetUp has already scaled the dots, so the dot needs another UpdateHintParam: a
    // parent scale of 0.5 calls for a local scale of 1 / 0.5 = 2.
    level->SetLocalScale({0.5f, 0.5f, 1});
    dots[1]->UpdateHintParam(config, &events);
    EXPECT_FLOAT_EQ(dots[1]->Object().LossyScale().x, 1);
    EXPECT_FLOAT_EQ(dots[1]->Object().LocalScale().y, 2);
}
