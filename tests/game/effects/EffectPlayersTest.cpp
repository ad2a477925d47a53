/*
 * Checks the players behind pooled effects: sound, random sound, composite and particle players,
 * and then components that derive a value from a curve. Players are taken from the pool by name,
 * run for a set time, and go back when they end, fade out or are stopped. Since instances are
 * reused, volume and state must be right again at the next play. Seconds advances real time, while
 * a fade runs on game time unless told otherwise, so the time scale changes how long it takes.
 */
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "game/effects/pool/AudioPlayer.h"
#include "game/effects/pool/ChangerByTimeScale.h"
#include "game/effects/pool/CompositePlayer.h"
#include "game/effects/pool/ParamChangers.h"
#include "game/effects/pool/ParticlePlayer.h"
#include "tests/game/effects/EffectsWorld.h"

using namespace PoolEffects;
using Player::Audio::AudioPlayer;
using Player::Audio::RandomAudioPlayer;
using effects_test::EffectsWorld;

namespace {

struct Players : ::testing::Test, EffectsWorld {
    Players() {
        // Five seconds outlast the fades and waits in these tests, so a sound that ends early was
        // ended by its player and not by the clip.
        Write("sounds/long.wav", effects_test::Wav(5));
        Write("sounds/short.wav", effects_test::Wav(1));
        Effect("Ding", R"({ "name": "Ding", "components": [
            { "type": "AudioSource", "m_clip": "sounds/long.wav", "m_volume": 0.8 },
            { "type": "AudioPlayer" } ] })");
        // The two children end at different times: the burst is over after 0.5 s and the bell
        // after 1 s, which shows which of them the composite waits for.
        Effect("Pair", R"({ "name": "Pair", "components": [ { "type": "CompositePlayer", "m_effects": ["@Sparks", "@Bell"] } ],
          "children": [
            { "name": "Sparks", "components": [
                { "type": "ParticleSystem", "m_duration": 0.2, "m_loop": false, "m_playOnAwake": false,
                  "m_lifetime": [0.5, 0.5], "m_rateOverTime": 0, "m_bursts": [ { "time": 0, "count": 5 } ] },
                { "type": "ParticlePlayer" } ] },
            { "name": "Bell", "components": [
                { "type": "AudioSource", "m_clip": "sounds/short.wav" }, { "type": "AudioPlayer" } ] } ] })");
        // The three sources differ in volume, so a start at another source's volume would be
        // noticed.
        Effect("Choice", R"({ "name": "Choice",
          "components": [ { "type": "RandomAudioPlayer", "m_audioSources": ["@A", "@B", "@C"] } ],
          "children": [
            { "name": "A", "components": [ { "type": "AudioSource", "m_clip": "sounds/long.wav", "m_volume": 0.2 } ] },
            { "name": "B", "components": [ { "type": "AudioSource", "m_clip": "sounds/long.wav", "m_volume": 0.5 } ] },
            { "name": "C", "components": [ { "type": "AudioSource", "m_clip": "sounds/long.wav", "m_volume": 0.9 } ] } ] })");
        StartPool();
    }
    static engine::AudioSource& Source(Player::EffectPlayer& p) { return *p.Object().GetComponent<engine::AudioSource>(); }
    // Parked means both switched off and hung under the pool's own object; a player that has only
    // stopped may not have been taken back yet.
    bool Parked(Player::EffectPlayer& p) { return !p.Object().ActiveSelf() && p.Object().Parent() == &pool->Object(); }
};

} // namespace

TEST_F(Players, DefaultFadeFallsLinearlyOverGameTimeThenThePoolTakesTheInstanceBack) {
    auto* ding = Play<AudioPlayer>("Ding");
    ASSERT_NE(ding, nullptr);
    EXPECT_FLOAT_EQ(ding->Volume(), 0.8f);
    // Game time runs at half speed: the fade takes 1.5 s of game time, 3 s of real time.
    engine.Time().SetTimeScale(0.5f);
    ding->Fade();
    Seconds(1.5);
    // 1.5 s of real time are 0.75 s of game time, half of the fade, so the volume is half of 0.8.
    EXPECT_NEAR(ding->Volume(), 0.4f, 0.02f);
    EXPECT_TRUE(ding->IsPlaying());
    Seconds(1.5);
    EXPECT_FLOAT_EQ(ding->Volume(), 0.f);
    EXPECT_FALSE(Source(*ding).IsPlaying());
    // The player has ended by itself, and the pool takes the instance back one frame later.
    engine.StepVirtual();
    EXPECT_EQ(Group("Ding").ActiveCount(), 0u);
    EXPECT_TRUE(Parked(*ding));
    // The next play starts at the authored volume again.
    EXPECT_EQ(Play<AudioPlayer>("Ding"), ding);
    EXPECT_FLOAT_EQ(ding->Volume(), 0.8f);
}

TEST_F(Players, RealTimeFadeIgnoresTheTimeScale) {
    auto* ding = Play<AudioPlayer>("Ding");
    ding->m_fadeRealTime = true;
    engine.Time().SetTimeScale(0.5f);
    ding->Fade();
    Seconds(0.75);
    // Half of the 1.5 s fade has passed in real time; on game time it would be a quarter, with the
    // volume still at 0.6.
    EXPECT_NEAR(ding->Volume(), 0.4f, 0.02f);
    Seconds(0.8);
    EXPECT_FALSE(ding->IsPlaying());
}

TEST_F(Players, FadesThatHaveNothingToDoEndAtOnce) {
    struct Case {
        float from, fadeTime, to;
    };
    // In the first case the volume is only 0.005 from its goal, in the second the fade has no
    // length. Both must be at the goal when Fade returns, without a frame.
    for (Case c : {Case{0.505f, 1.5f, 0.5f}, Case{0.8f, 0.f, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << c.from << " over " << c.fadeTime);
        auto* ding = Play<AudioPlayer>("Ding");
        ding->SetVolume(c.from);
        ding->Fade(c.fadeTime, c.to, false);
        EXPECT_FLOAT_EQ(ding->Volume(), c.to);
        EXPECT_TRUE(ding->IsPlaying()); // no stop asked for
        ding->Stop();
    }
}

TEST_F(Players, AFadeOnAParkedPlayerDoesNotRun) {
    auto* ding = Play<AudioPlayer>("Ding");
    ding->Stop();
    ding->Fade();
    Seconds(2);
    // The parked player keeps its authored volume, so a late Fade cannot spoil its next play.
    EXPECT_FLOAT_EQ(ding->Volume(), 0.8f);
}

TEST_F(Players, StopCancelsARunningFade) {
    auto* ding = Play<AudioPlayer>("Ding");
    ding->Fade(1, 0.5f, true);
    Seconds(0.5);
    ding->Stop();
    // The volume is read after Stop, so the test does not care what Stop leaves, only that no fade
    // changes it later.
    float volume = ding->Volume();
    Seconds(1);
    EXPECT_FLOAT_EQ(ding->Volume(), volume);
}

TEST_F(Players, OnlyTheirOwnSwitchMutesSoundPlayers) {
    struct Case {
        EffectType playerType, switched;
        bool muted;
    };
    for (Case c : {Case{EffectType::Sound, EffectType::Music, false}, Case{EffectType::Sound, EffectType::Sound, true},
                   Case{EffectType::Sound, EffectType::GraphicEffect, false},
                   Case{EffectType::Music, EffectType::Music, true}}) {
        auto* ding = Play<AudioPlayer>("Ding");
        // The type is set anew in each case, because the pool may hand out the same instance
        // again.
        ding->m_soundType = c.playerType;
        ding->SetState(c.switched, false);
        EXPECT_EQ(Source(*ding).Mute(), c.muted);
        EXPECT_TRUE(ding->IsPlaying()); // muted, not stopped
        ding->SetState(c.switched, true);
        EXPECT_FALSE(Source(*ding).Mute());
        ding->Stop();
    }
}

TEST_F(Players, SoundSwitchedOffBeforeAnyPlayMutesTheNextPlay) {
    // No instance is playing yet, so the pool has to remember the switch and apply it when the
    // player starts.
    pool->SetEffectsState(EffectType::Sound, false);
    auto* ding = Play<AudioPlayer>("Ding");
    EXPECT_TRUE(Source(*ding).Mute());
    EXPECT_TRUE(ding->IsPlaying());
}

TEST_F(Players, RandomPlayerPicksEverySourceAtItsOwnVolume) {
    engine::Random::Seed(7);
    std::map<engine::AudioSource*, int> picks;
    for (int i = 0; i < 60; ++i) {
        auto* choice = Play<RandomAudioPlayer>("Choice");
        ASSERT_NE(choice, nullptr);
        auto* current = choice->m_curAudioSource;
        ++picks[current];
        EXPECT_TRUE(current->IsPlaying());
        EXPECT_FLOAT_EQ(current->Volume(), choice->StartVolume());
        EXPECT_EQ(current->Volume(), choice->m_startVolumes[choice->m_curAudioSourceIndex]);
        // Stopping ends this pick and lets the pool serve the next round, which must then choose a
        // source again.
        choice->Stop();
        EXPECT_FALSE(current->IsPlaying());
    }
    EXPECT_EQ(picks.size(), 3u);
    // Sixty plays over three sources give about 20 each, so more than 8 leaves wide room for an
    // uneven but fair pick.
    for (auto [source, n] : picks) EXPECT_GT(n, 8) << source->Object().Name();
}

TEST_F(Players, RandomPlayerFadesAndMutesItsSources) {
    auto* choice = Play<RandomAudioPlayer>("Choice");
    choice->SetState(EffectType::Sound, false);
    // The mute must reach all three sources, not just the one that is playing.
    for (auto* s : choice->m_audioSources) EXPECT_TRUE(s->Mute());
    // The start volume depends on which source was picked, so the fade is measured against it and
    // not against a fixed number.
    float from = choice->Volume();
    choice->Fade(1, 0, true);
    Seconds(0.5);
    EXPECT_NEAR(choice->Volume(), from / 2, 0.03f);
    Seconds(0.6);
    EXPECT_FALSE(choice->IsPlaying());
}

TEST_F(Players, CompositePlaysUntilItsLastChildEndsAndParksOnlyItself) {
    auto* pair = Play<Player::CompositePlayer>("Pair");
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->m_effects.size(), 2u);
    auto* sparks = dynamic_cast<Player::Particle::ParticlePlayer*>(pair->m_effects[0]);
    auto* bell = dynamic_cast<AudioPlayer*>(pair->m_effects[1]);
    ASSERT_TRUE(sparks && bell);
    // The children are played by the composite and not by the pool, but they still need to know
    // the manager.
    EXPECT_EQ(sparks->GetEffectManager(), pool);
    engine.StepVirtual();
    EXPECT_GT(sparks->Particles()->ParticleCount(), 0);
    Seconds(0.8); // the sparks are gone, the bell still rings
    EXPECT_FALSE(sparks->IsPlaying());
    EXPECT_TRUE(bell->IsPlaying());
    EXPECT_TRUE(pair->IsPlaying());
    // About 1.1 s have now passed, just beyond the one-second bell, so the last child is done and
    // the composite ends with it.
    Seconds(0.3);
    EXPECT_FALSE(pair->IsPlaying());
    engine.StepVirtual();
    EXPECT_TRUE(Parked(*pair));
    // Only the composite goes back under the pool; its children stay where they were authored, or
    // the next play would find it without them.
    EXPECT_EQ(sparks->Object().Parent(), &pair->Object());
    EXPECT_EQ(bell->Object().Parent(), &pair->Object());
    EXPECT_TRUE(sparks->DontChangeTransform);
}

TEST_F(Players, ParticleFadeKeepsTheParticlesAndStopClearsThem) {
    auto* pair = Play<Player::CompositePlayer>("Pair");
    auto* sparks = dynamic_cast<Player::Particle::ParticlePlayer*>(pair->m_effects[0]);
    // The authored effect is a single burst; looping at 50 particles a second keeps it emitting,
    // so the test can tell a fade from an effect that ran out.
    sparks->Particles()->main.loop = true;
    sparks->Particles()->emission.rateOverTime = 50;
    engine.StepVirtual();
    pair->Fade();
    // Counted after the fade: the living particles stay while emission has stopped. Stop, in
    // contrast, must clear them within the call.
    int count = sparks->Particles()->ParticleCount();
    EXPECT_GT(count, 0);
    EXPECT_FALSE(sparks->Particles()->IsEmitting());
    pair->Stop();
    EXPECT_EQ(sparks->Particles()->ParticleCount(), 0);
}

namespace {

struct ScaleFollower : ::testing::Test {
    engine::Engine engine;
    Camera::PosZChangerByTimeScale* changer = nullptr;
    ScaleFollower() {
        auto& o = engine.ActiveScene().CreateObject("Cam");
        changer = &o.AddComponent<Camera::PosZChangerByTimeScale>();
        // A straight line with slope 10, so the z position is ten times the applied scale.
        changer->m_byScaleChangeParams = Animations::AnimationCurve({{0, 0, 10, 10}, {1, 10, 10, 10}});
    }
    float Applied() const { return changer->m_lastApplyedScale; }
};

} // namespace

TEST_F(ScaleFollower, ApproachesADroppedTimeScaleAndSnapsOnceClose) {
    engine.StepVirtual(); // the first frame always applies a value
    EXPECT_GT(Applied(), -1.f);
    // Lets the follower settle at the normal scale of 1 before the drop.
    engine.RunFrames(100);
    EXPECT_FLOAT_EQ(Applied(), 1.f);
    engine.Time().SetTimeScale(0.2f);
    float last = Applied();
    int frames = 0;
    // The exact comparison works because the follower snaps to its goal once it is close; the
    // limit of 1000 frames ends the loop if it never gets there.
    while (Applied() != 0.2f && frames < 1000) {
        engine.StepVirtual();
        // On the way down the value may pause but must not rise again.
        EXPECT_LE(Applied(), last);
        last = Applied();
        ++frames;
    }
    EXPECT_GT(frames, 10); // several frames, not a jump
    EXPECT_FLOAT_EQ(Applied(), 0.2f);
    // The curve turns the scale of 0.2 into 2, and the object was moved to it.
    EXPECT_NEAR(changer->Object().LocalPosition().z, 2.f, 1e-4f);
}

TEST_F(ScaleFollower, AZeroTimeScaleHoldsTheAppliedScale) {
    engine.RunFrames(5);
    engine.Time().SetTimeScale(0);
    float held = Applied();
    engine.RunFrames(30);
    // With the speed limit in force, the value does not creep towards 0 while game time stands
    // still.
    EXPECT_FLOAT_EQ(Applied(), held);
    changer->m_maxApplySpeed = 0; // no speed limit: it follows at once
    engine.StepVirtual();
    EXPECT_FLOAT_EQ(Applied(), 0.f);
}

TEST(ParamChangers, KoefficientMovesEveryBurstThroughTheCurve) {
    engine::Engine engine;
    auto& o = engine.ActiveScene().CreateObject("Sparks");
    auto& system = o.AddComponent<engine::ParticleSystem>();
    system.emission.bursts = {{0.1f, 3, 1, 0.01f}, {0.4f, 5, 1, 0.01f}};
    auto& changer = o.AddComponent<Particle::ParamChangers::BurstsTime>();
    changer.m_curve = Animations::AnimationCurve({{0, 0, 2, 2}, {1, 2, 2, 2}});
    changer.SetKoefficient(0.25f);
    EXPECT_FLOAT_EQ(changer.Koefficient(), 0.25f);
    // The curve gives 2 * 0.25 = 0.5, and both bursts get that time itself, whatever they had
    // before. No frame runs, so SetKoefficient applies it at once.
    for (auto& b : system.emission.bursts) EXPECT_FLOAT_EQ(b.time, 0.5f);
}
