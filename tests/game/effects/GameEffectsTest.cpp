/*
 * Drives the level picture's show and hide animations and the feedback for good and bad lines
 * through game events, as the game would. The fixture writes a particle template, starts the pool,
 * makes the current level's picture and records the finish events of both modes. Tests then call
 * Start, raise events and step virtual time, reading the picture's x and scale along the way.
 * GoodLine adds the sound and vibration managers on the same events, so one raise can be checked
 * on every channel.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "game/core/AnimationConfig.h"
#include "game/effects/EffectConfig.h"
#include "game/core/GameEvents.h"
#include "game/effects/EffectManager.h"
#include "game/effects/SoundConfig.h"
#include "game/effects/SoundManager.h"
#include "game/effects/VibrationManager.h"
#include "tests/game/effects/EffectsWorld.h"

using effects_test::EffectsWorld;

namespace {

// A portrait screen of aspect 0.5.
class HalfWideScreen : public engine::Platform {
public:
    engine::Vec2 ScreenSize() const override { return {500, 1000}; }
};

// Sets just the duration and the restart flag. The curve stays at its default, and the halfway
// values expected below rely on that being linear.
std::shared_ptr<Animations::AnimationConfig> Linear(float duration) {
    auto c = std::make_shared<Animations::AnimationConfig>();
    c->m_duration = duration;
    c->m_allowRestart = true;
    return c;
}

struct GameEffects : ::testing::Test, EffectsWorld {
    // Declared before effects, which gets its address in Start, so it is destroyed after it.
    EffectConfig config;
    EffectManager effects;
    engine::SceneObject* picture = nullptr;
    engine::Trackable owner;
    std::vector<std::string> finished;

    GameEffects() {
        engine.SetPlatform(std::make_unique<HalfWideScreen>());
        engine.ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>().orthographicSize = 10;
        config.m_levelShowAnimation = Linear(0.5f);
        config.m_slideInConfig = Linear(0.5f);
        config.m_levelHideAnimation = Linear(0.4f);
        config.m_slideOutConfig = Linear(0.4f);
        // A single burst of 20 that neither loops nor plays by itself, so the particles run only
        // when the pool is asked for them. The ParticlePlayer component is what lets the pool play
        // the template.
        Effect("WinParticles", R"({ "name": "WinParticles", "components": [
            { "type": "ParticleSystem", "m_loop": false, "m_duration": 0.3, "m_playOnAwake": false,
              "m_lifetime": [1, 1], "m_rateOverTime": 0, "m_bursts": [ { "time": 0, "count": 20 } ] },
            { "type": "ParticlePlayer" } ] })");
        StartPool();
        picture = &engine.ActiveScene().CreateObject("Level");
        picture->SetPosition({1.5f, 0.5f, 0});
        picture->SetLocalScale({0.8f, 0.8f, 0.8f});
        LevelData level;
        level.baseImage = picture;
        // Equal to the scale set on the picture above, so a finished show animation brings it back
        // to 0.8.
        level.OriginalScale = 0.8f;
        data.SetCurrentLevel(level);
        // Every entry carries its mode, so a level finished through the wrong event set shows up
        // in the list. The mode string is captured by value because it is gone after each turn of
        // the loop.
        for (auto* set : {events.NormalGameEvents.get(), events.ChallengeGameEvents.get()}) {
            std::string mode = set == events.NormalGameEvents.get() ? "normal " : "challenge ";
            set->BeforeLevelFinished.Subscribe(owner, [this, mode] { finished.push_back(mode + "before"); });
            set->OnLevelFinished.Subscribe(owner, [this, mode] { finished.push_back(mode + "finished"); });
            set->AfterLevelFinished.Subscribe(owner, [this, mode] { finished.push_back(mode + "after"); });
        }
    }
    // Kept out of the constructor so that a test can pass no config. The injection needs the pool
    // that StartPool bound in the container, and it is done before Init.
    void Start(const EffectConfig* effectConfig) {
        container.InjectInto(effects);
        effects.Init(&events, &data, effectConfig);
    }
    float X() const { return picture->Position().x; }
    float Scale() const { return picture->LocalScale().x; }
};

} // namespace

// x runs from 10 to 1.5 in 0.5 s. After 0.2 s it is 10 - 0.4 x 8.5 = 6.6, and the scale is 0.4 x
// 0.8 = 0.32. The y position stays as it was.
TEST_F(GameEffects, APictureGrowsAndSlidesInFromOneViewWidthToTheRight) {
    Start(&config);
    events.NormalGameEvents->OnLevelStarted.Raise();
    EXPECT_FLOAT_EQ(effects.slideOutDistance, 10.f); // aspect 0.5 x size 10 x 2
    EXPECT_FLOAT_EQ(X(), 10.f);
    EXPECT_FLOAT_EQ(Scale(), 0.f);
    Seconds(0.2); // 40 % of the way
    EXPECT_NEAR(X(), 6.6f, 1e-3f);
    EXPECT_NEAR(Scale(), 0.32f, 1e-3f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(X(), 1.5f);
    EXPECT_FLOAT_EQ(Scale(), 0.8f);
    EXPECT_FLOAT_EQ(picture->Position().y, 0.5f);
    EXPECT_FLOAT_EQ(picture->LocalScale().y, 0.8f);
}

// The slide goes from 1.5 to -10 in 0.4 s, so at 0.2 s the picture is near -4.25 with half its
// scale, 0.4. The finish events come only after the end, in the order before, finished, after.
TEST_F(GameEffects, HidingSlidesOutAndShrinksThenFinishesTheLevelOnce) {
    Start(&config);
    events.NormalGameEvents->OnLevelStarted.Raise();
    Seconds(0.6);
    events.NormalGameEvents->OnHideLevel.Raise();
    Seconds(0.2);
    EXPECT_NEAR(X(), (1.5f - 10.f) / 2, 0.3f);
    EXPECT_NEAR(Scale(), 0.4f, 0.04f);
    EXPECT_TRUE(finished.empty()); // the flow waits for the hide animation
    Seconds(0.25);
    EXPECT_FLOAT_EQ(X(), -10.f);
    EXPECT_FLOAT_EQ(Scale(), 0.f);
    EXPECT_EQ(finished, (std::vector<std::string>{"normal before", "normal finished", "normal after"}));
    // Another second shows that the end of the animation is reported a single time.
    Seconds(1);
    EXPECT_EQ(finished.size(), 3u);
}

// The finish must go to the challenge events alone; a "normal" entry in the list would fail the
// comparison.
TEST_F(GameEffects, TheChallengeModeFinishesItsOwnLevel) {
    Start(&config);
    events.SwitchGameMode(GameMode::Challenge);
    events.ChallengeGameEvents->OnLevelStarted.Raise();
    EXPECT_FLOAT_EQ(X(), 10.f);
    Seconds(0.6);
    events.ChallengeGameEvents->OnHideLevel.Raise();
    Seconds(0.5);
    EXPECT_EQ(finished, (std::vector<std::string>{"challenge before", "challenge finished", "challenge after"}));
}

// No frame is run here: the start leaves the picture where it is, and the hide raises all three
// finish events before Raise returns.
TEST_F(GameEffects, WithoutAnimationSettingsTheLevelFinishesAtOnce) {
    Start(nullptr);
    events.NormalGameEvents->OnLevelStarted.Raise();
    EXPECT_FLOAT_EQ(X(), 1.5f);
    EXPECT_FLOAT_EQ(Scale(), 0.8f);
    events.NormalGameEvents->OnHideLevel.Raise();
    EXPECT_EQ(finished.size(), 3u);
}

TEST_F(GameEffects, APictureDestroyedMidAnimationIsLeftAlone) {
    Start(&config);
    events.NormalGameEvents->OnLevelStarted.Raise();
    picture->Destroy();
    Seconds(1); // the setters find no picture and do nothing
    // Hiding a level whose picture is gone must still finish it, or the game flow would wait
    // forever.
    events.NormalGameEvents->OnHideLevel.Raise();
    Seconds(0.5);
    EXPECT_EQ(finished.size(), 3u);
}

// A challenge level sliding away when the player leaves the challenge: the normal
// level that starts meanwhile is neither shrunk nor finished by that slide's end.
TEST_F(GameEffects, ASlideOutThatOutlivesItsModeFinishesNothing) {
    Start(&config);
    events.SwitchGameMode(GameMode::Challenge);
    events.ChallengeGameEvents->OnLevelStarted.Raise();
    Seconds(1);
    events.ChallengeGameEvents->OnHideLevel.Raise();
    // A quarter of the 0.4 s slide, so its end falls inside the second that is run after the
    // switch.
    Seconds(0.1f);
    events.SwitchGameMode(GameMode::Normal); // back to the normal mode mid-slide
    events.NormalGameEvents->OnLevelStarted.Raise();
    // Only what is raised from here on counts, which is where the old slide would report its end.
    finished.clear();
    Seconds(1);
    EXPECT_TRUE(finished.empty());
    // The new level's 0.5 s show animation is over by now; had the old slide gone on shrinking,
    // the scale would be near 0.
    EXPECT_NEAR(Scale(), 0.8f, 1e-4);
}

namespace {

// Only the win clip is set, as that is the one sound these tests look for.
struct GoodLine : GameEffects {
    SoundConfig soundConfig;
    SoundManager sounds;
    VibrationManager vibration;
    GoodLine() {
        soundConfig.winSound = effects_test::Clip("win", 1);
        vibration.Init(&events, &data);
        sounds.Init(&events, &data, &soundConfig);
        Start(&config);
    }
    // A running total of the platform, which is why the switch test compares it before and after
    // each raise.
    int Pulses() { return engine.GetPlatform().HapticPulseCount(); }
};

} // namespace

// Sound and vibration are switched off in turn, and each must silence only its own channel. The
// win particles have no switch here and play in all three cases.
TEST_F(GoodLine, FeedbackFollowsTheSwitches) {
    struct Case {
        bool sound, vibro;
        size_t winPlays;
        int pulses;
    };
    int run = 0;
    for (Case c : {Case{true, true, 1, 1}, Case{false, true, 0, 1}, Case{true, false, 1, 0}}) {
        SCOPED_TRACE(run++);
        data.SetIsSoundOn(c.sound);
        data.SetIsVibroOn(c.vibro);
        engine.Audio().ClearRecords();
        int pulsesBefore = Pulses();
        events.NormalGameEvents->OnLineGood.Raise();
        EXPECT_EQ(engine.Audio().PlayCount("win"), c.winPlays);
        EXPECT_EQ(Pulses() - pulsesBefore, c.pulses);
        ASSERT_NE(effects.m_winEffect.Get(), nullptr);
        EXPECT_TRUE(effects.m_winEffect->IsPlaying());
        EXPECT_EQ(effects.m_winEffect->Object().Name(), EffectManager::WinParticles);
        // Also puts the effect away, so the next case has to start it anew and cannot pass on
        // particles left from this one.
        events.NormalGameEvents->OnLevelFinished.Raise(); // the particles end with the level
        EXPECT_FALSE(effects.m_winEffect->Object().ActiveSelf());
    }
}

// One pulse per mode makes 2; with vibration off the total must stay there.
TEST_F(GoodLine, DrawingTicksPulseInBothModesWhileVibrationIsOn) {
    events.NormalGameEvents->OnDrawing.Raise();
    events.ChallengeGameEvents->OnDrawing.Raise();
    EXPECT_EQ(Pulses(), 2);
    data.SetIsVibroOn(false);
    events.NormalGameEvents->OnDrawing.Raise();
    EXPECT_EQ(Pulses(), 2);
}

// A refused line is felt as well as seen and heard: on a silent device the pulse is its sign.
TEST_F(GoodLine, ABadLinePulsesInBothModesWhileVibrationIsOn) {
    events.NormalGameEvents->OnLineBad.Raise();
    events.ChallengeGameEvents->OnLineBad.Raise();
    EXPECT_EQ(Pulses(), 2);
    data.SetIsVibroOn(false);
    events.NormalGameEvents->OnLineBad.Raise();
    EXPECT_EQ(Pulses(), 2);
}
