/*
 * Tests clip playback, the Animator's state machine and TransitionEffect on a real engine. Objects
 * are built in the active scene, from inline JSON through Make or directly in code. Each test then
 * moves time on with RunSeconds or StepVirtual and reads back the scale, state or factor that
 * results.
 */
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/ClipAnimation.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/ui/TransitionEffect.h"

namespace {

// The child named "Icon" is there for kGrow, whose track finds its target by that path.
engine::SceneObject* Make(engine::Engine& engine, nlohmann::json components) {
    nlohmann::json t = {{"name", "Button"}, {"components", components}, {"children", {{{"name", "Icon"}}}}};
    return engine::Template::FromJson(t, "")->Instantiate(engine.ActiveScene());
}

// Each key is a time and a value: scale 0 at 0 s and 2 at 1 s, so halfway through it is about 1.
const nlohmann::json kGrow = {{"name", "Grow"},
                              {"length", 1.0},
                              {"tracks", {{{"path", "Icon"}, {"property", "scale"}, {"keys", {{0, 0}, {1, 2}}}}}}};

} // namespace

TEST(ClipAnimation, PlayingAClipDrivesItsTrackAndEndsOnTheLastKey) {
    engine::Engine engine;
    auto* o = Make(engine, {{{"type", "ClipAnimation"}, {"clips", {kGrow}}}});
    auto* anim = o->GetComponent<engine::ClipAnimation>();
    auto* icon = o->Find("Icon");
    ASSERT_TRUE(anim->Play("Grow"));
    // Play applies the first key at once; no frame has run yet.
    EXPECT_FLOAT_EQ(icon->LocalScale().x, 0);
    engine.RunSeconds(0.5);
    // The scale grows by 2 a second on average, so 0.07 allows the last frame to fall about 0.035
    // s off.
    EXPECT_NEAR(icon->LocalScale().x, 1.0, 0.07);
    engine.RunSeconds(1);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(icon->LocalScale().y, 2);
}

TEST(ClipAnimation, AnAddedClipBecomesCurrentAndRestarts) {
    engine::Engine engine;
    auto* o = Make(engine, {{{"type", "ClipAnimation"}}});
    auto* anim = o->GetComponent<engine::ClipAnimation>();
    // The component starts with no clips; Play adds this one under its own name, which is how
    // State finds it below.
    auto clip = engine::AnimationClip::FromJson(kGrow);
    ASSERT_TRUE(anim->Play(clip));
    engine.RunSeconds(0.5);
    ASSERT_TRUE(anim->Play(clip)); // again: from the start, one state
    EXPECT_EQ(anim->states.size(), 1u);
    EXPECT_FLOAT_EQ(anim->State("Grow")->time, 0);
    EXPECT_EQ(anim->PlayingClip(), "Grow");
}

// Setting a parameter moves the state within the call itself, so the checks after SetBool and
// SetTrigger need no step between. Only the exit-time transition has to wait for time to pass.
TEST(Animator, BoolParametersSwitchStates) {
    engine::Engine engine;
    auto* o = Make(engine, {{{"type", "Animator"},
                             {"parameters", {{"IsDisable", false}}},
                             {"triggers", nlohmann::json::array({"SetOpen"})},
                             {"states", {{{"name", "Enabled"}}, {{"name", "Disabled"}}, {{"name", "Open"}}}},
                             {"transitions",
                              {{{"from", "Enabled"}, {"to", "Disabled"}, {"conditions", {{"IsDisable", true}}}},
                               {{"from", "Disabled"}, {"to", "Enabled"}, {"conditions", {{"IsDisable", false}}}},
                               {{"from", "any"}, {"to", "Open"}, {"conditions", {{"SetOpen", true}}}},
                               {{"from", "Open"}, {"to", "Enabled"}, {"exitTime", true}}}}}});
    auto* animator = o->GetComponent<engine::Animator>();
    engine.StepVirtual();
    EXPECT_EQ(animator->CurrentState(), "Enabled");
    animator->SetBool("IsDisable", true);
    EXPECT_EQ(animator->CurrentState(), "Disabled");
    animator->SetBool("IsDisable", false);
    EXPECT_EQ(animator->CurrentState(), "Enabled");
    // The transition from "any" applies here although the current state is "Enabled", which has no
    // transition of its own to "Open".
    animator->SetTrigger("SetOpen");
    EXPECT_EQ(animator->CurrentState(), "Open");
    engine.RunSeconds(1.1); // the default clip length is one second
    EXPECT_EQ(animator->CurrentState(), "Enabled");

    // Emptied first, so that the message found can only come from the call below.
    engine::Log::Clear();
    animator->SetBool("IsOn", true);
    EXPECT_TRUE(engine::Log::Contains("no parameter 'IsOn'"));
}

TEST(TransitionEffect, FactorRunsOverTheDurationAndZeroIsInstant) {
    engine::Engine engine;
    auto& o = engine.ActiveScene().CreateObject("Effect");
    auto& fx = o.AddComponent<engine::TransitionEffect>();
    fx.SetMode(engine::TransitionEffect::Mode::FadeAndScale);
    fx.SetDuration(0.2f);
    fx.Show(true);
    EXPECT_FLOAT_EQ(fx.EffectFactor(), 0);
    engine.RunSeconds(0.1);
    // 0.1 s of a 0.2 s duration is a factor of 0.5, and in FadeAndScale mode the object's scale
    // follows it.
    EXPECT_NEAR(fx.EffectFactor(), 0.5, 0.01);
    EXPECT_NEAR(o.LocalScale().x, 0.5, 0.01);
    // 0.25 s in total is past the duration; the factor stops at exactly 1.
    engine.RunSeconds(0.15);
    EXPECT_FLOAT_EQ(fx.EffectFactor(), 1);
    EXPECT_FALSE(fx.IsPlaying());
    fx.SetDuration(0);
    fx.Hide(false);
    // No frame runs between Hide and this check, so a zero duration must take effect inside the
    // call.
    EXPECT_FLOAT_EQ(fx.EffectFactor(), 0);
    EXPECT_FLOAT_EQ(fx.AlphaFactor(), 0);
}
