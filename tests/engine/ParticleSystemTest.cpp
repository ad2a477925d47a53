/*
 * Runs particle systems in an engine stepped through virtual time and checks their particle counts
 * and states. Burst builds a one-shot system whose particles all live one second, so the expected
 * counts follow from the time run.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"

namespace {

engine::ParticleSystem& Burst(engine::SceneObject& o, int count) {
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    ps.main.loop = false;
    ps.main.duration = 0.5f;
    ps.main.lifetime = {1, 1};
    ps.emission.rateOverTime = 0;
    ps.emission.bursts = {{0, count, 1, 0.01f}};
    return ps;
}

} // namespace

TEST(ParticleSystem, BurstLivesItsLifetimeThenTheSystemStops) {
    engine::Random::Seed(7);
    engine::Engine engine;
    auto& o = engine.ActiveScene().CreateObject("WinParticles");
    auto& ps = Burst(o, 30); // plays on awake
    engine.StepVirtual();
    EXPECT_EQ(ps.ParticleCount(), 30);
    EXPECT_TRUE(ps.IsPlaying());
    // 1.1 seconds outlasts both the 0.5 second duration and the one second lifetime.
    engine.RunSeconds(1.1);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, StopLetsParticlesDieAndClearRemovesThem) {
    engine::Engine engine;
    auto& o = engine.ActiveScene().CreateObject("Trail Sparks");
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    ps.emission.rateOverTime = 60;
    ps.main.lifetime = {0.5f, 0.5f};
    auto& child = Burst(engine.ActiveScene().CreateObject("Child", &o), 5);
    engine.RunSeconds(0.3);
    // 60 a second for 0.3 seconds gives about 18, and none has reached its 0.5 second lifetime.
    EXPECT_GT(ps.ParticleCount(), 10);
    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    int before = ps.ParticleCount();
    engine.StepVirtual();
    EXPECT_LE(ps.ParticleCount(), before);
    EXPECT_TRUE(ps.IsPlaying()); // fading out: its particles still live
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
    // Clearing the parent reaches the child too, whose five particles would otherwise still be
    // alive.
    EXPECT_EQ(child.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}
