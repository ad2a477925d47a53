/*
 * Checks that PlayCurrClip does not restart a clip that is already running, and that a random play
 * with no clips logs a warning.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/effects/AnimConfigPlayer.h"

TEST(AnimConfigPlayer, PlayCurrClipLeavesARunningAnimationAlone) {
    engine::Engine engine;
    auto& o = engine.ActiveScene().CreateObject("coin");
    auto& anim = o.AddComponent<engine::ClipAnimation>();
    anim.states.push_back({{"spin", 1.f, false}, 0});
    auto& player = o.AddComponent<AnimConfigPlayer>();
    player.m_animation = &anim;
    player.GetAllClips();
    player.PlayCurrClip();
    engine.RunSeconds(0.5);
    // Half a second into a one-second clip it is still running; a restart would put its time back
    // to 0.
    float t = anim.State("spin")->time;
    player.PlayCurrClip();
    EXPECT_FLOAT_EQ(anim.State("spin")->time, t);
    engine::Log::Clear();
    // With the clip list emptied, PlayRandomClip has nothing to choose from and must warn once.
    player.m_clips.clear();
    player.PlayRandomClip();
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning, "Animation doesn't have any clips"), 1u);
}
