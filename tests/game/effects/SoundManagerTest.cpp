/*
 * Checks which clip SoundManager plays on which source, how loud and from what position, when game
 * events are raised. The fixture gives it silent clips of known length and a different volume per
 * source, and the engine's audio records show each play and stop. Game sounds, interface clicks,
 * the pen loop and the music each have a source of their own. The sound switch gates new sounds,
 * while music follows its own switch. Tests raise events, step virtual time where a position
 * matters and read the records.
 */
#include <gtest/gtest.h>

#include "game/core/GameEvents.h"
#include "game/effects/SoundConfig.h"
#include "game/effects/SoundManager.h"
#include "tests/game/effects/EffectsWorld.h"

using effects_test::Clip;
using effects_test::EffectsWorld;
using Kind = engine::AudioRecord::Kind;

namespace {

struct Sounds : ::testing::Test, EffectsWorld {
    SoundConfig config;
    SoundManager sounds;
    Sounds() {
        config.winSound = Clip("win", 1);
        config.failSound = Clip("fail", 0.5);
        config.UISound = Clip("click", 0.1);
        config.hintSound = Clip("hint", 0.2);
        config.nextLevelSound = Clip("next", 0.5);
        config.drawingSound = Clip("pen", 1);
        // Much longer than any run below, so the music cannot reach its end within a test.
        config.backgroundMusic = Clip("music", 20);
        // The four volumes differ, so a source that got another one's setting is noticed.
        config.soundsVolume = 0.9f;
        config.drawingVolume = 0.5f;
        config.uiVolume = 0.7f;
        config.musicVolume = 0.3f;
        sounds.Init(&events, &data, &config);
        // Tests count from an empty record, whatever the setup left there.
        engine.Audio().ClearRecords();
    }
    size_t Plays(const std::string& clip) { return engine.Audio().PlayCount(clip); }
    // Needs at least one record, since back() on an empty list is undefined.
    const engine::AudioRecord& Last() { return engine.Audio().Records().back(); }
    EventManager::GameEvents& Normal() { return *events.NormalGameEvents; }
};

} // namespace

TEST_F(Sounds, MakesOneSourcePerKindUnderOneHolder) {
    struct Row {
        engine::AudioSource* source;
        const char* name;
        float volume;
        bool loop;
    };
    ASSERT_NE(sounds.soundMusicHolder.Get(), nullptr);
    EXPECT_EQ(sounds.soundMusicHolder->Name(), "Sounds And Music");
    EXPECT_EQ(sounds.soundMusicHolder->Parent(), nullptr);
    for (Row r : {Row{sounds.audioSource, "Game Sounds", 0.9f, false}, Row{sounds.audioSourceForUi, "UISounds", 0.7f, false},
                  Row{sounds.audioSourceForDrawing, "DrawingSounds", 0.5f, true},
                  Row{sounds.audioSourceForMusic, "MusicSource", 0.3f, true}}) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.source, nullptr);
        EXPECT_EQ(r.source->Object().Name(), r.name);
        EXPECT_EQ(r.source->Object().Parent(), sounds.soundMusicHolder.Get());
        EXPECT_FLOAT_EQ(r.source->Volume(), r.volume);
        EXPECT_EQ(r.source->Loop(), r.loop);
        EXPECT_FALSE(r.source->IsPlaying());
    }
    // The pen clip is already in place before the first stroke, and its configured volume is kept
    // as the ceiling for later changes.
    EXPECT_EQ(sounds.audioSourceForDrawing->Clip(), config.drawingSound);
    EXPECT_FLOAT_EQ(sounds.drawingMaxVolume, 0.5f);
}

// Both modes share the same clips and sources. A clip cut off by the next row may add a stop to
// the records, but the play comes after it, so Last() still sees the new clip.
TEST_F(Sounds, EachEventPlaysItsClipOnItsSource) {
    struct Row {
        engine::Event<>* event;
        const char* clip;
        const char* source;
    };
    for (Row r : {Row{&Normal().OnLineGood, "win", "Game Sounds"}, Row{&Normal().OnLineBad, "fail", "Game Sounds"},
                  Row{&events.ChallengeGameEvents->OnLineGood, "win", "Game Sounds"},
                  Row{&events.ChallengeGameEvents->OnLineBad, "fail", "Game Sounds"},
                  Row{&events.HintSound, "hint", "Game Sounds"}, Row{&events.NextLevelSound, "next", "Game Sounds"},
                  Row{&events.UIClickSound, "click", "UISounds"}}) {
        SCOPED_TRACE(r.clip);
        engine.Audio().ClearRecords();
        r.event->Raise();
        EXPECT_EQ(Plays(r.clip), 1u);
        EXPECT_EQ(Last().source, r.source);
        EXPECT_FALSE(Last().loop);
    }
}

TEST_F(Sounds, SoundOffPlaysNothingButLeavesAPlayingSoundAlone) {
    Normal().OnLineGood.Raise();
    data.SetIsSoundOn(false);
    EXPECT_TRUE(sounds.audioSource->IsPlaying());
    engine.Audio().ClearRecords();
    Normal().OnLineBad.Raise();
    events.UIClickSound.Raise();
    events.HintSound.Raise();
    events.NextLevelSound.Raise();
    events.DrawingSoundStart.Raise();
    // No stop may appear either: switching sound off blocks new requests but does not cut off the
    // win clip.
    EXPECT_TRUE(engine.Audio().Records().empty());
    EXPECT_TRUE(sounds.audioSource->IsPlaying()); // the win clip plays on
    events.OnGameStarted.Raise(); // music has its own switch
    EXPECT_EQ(Plays("music"), 1u);
}

// The win clip lasts 1 s and is 0.2 s in when the hint arrives on the same source, which gives
// three records: play, stop, play.
TEST_F(Sounds, ANewGameSoundCutsOffTheLast) {
    Normal().OnLineGood.Raise();
    Seconds(0.2);
    events.HintSound.Raise();
    const auto& r = engine.Audio().Records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, Kind::Play);
    EXPECT_EQ(r[1].kind, Kind::Stop);
    EXPECT_EQ(r[1].clip, "win");
    EXPECT_EQ(r[2].clip, "hint");
    EXPECT_EQ(sounds.audioSource->Clip(), config.hintSound);
    // The same sound again starts over.
    Seconds(0.1);
    // The hint lasts 0.2 s and is halfway through, so this checks a restart from 0 and not a play
    // after its end.
    events.HintSound.Raise();
    EXPECT_EQ(Plays("hint"), 2u);
    EXPECT_DOUBLE_EQ(Last().offset, 0);
}

TEST_F(Sounds, PenSoundResumesWhereItStopped) {
    events.DrawingSoundStart.Raise();
    EXPECT_TRUE(Last().loop);
    EXPECT_DOUBLE_EQ(Last().offset, 0);
    Seconds(0.4);
    events.DrawingSoundStop.Raise();
    EXPECT_FALSE(sounds.audioSourceForDrawing->IsPlaying());
    // The position is saved at the stop. The tolerance leaves room for time moving in whole
    // frames.
    EXPECT_NEAR(sounds.drawingClipTime, 0.4, 0.04);
    Seconds(1);
    events.DrawingSoundStart.Raise();
    // The silent second in between does not count, so the loop goes on from about 0.4 s.
    EXPECT_NEAR(Last().offset, 0.4, 0.04);
    events.DrawingSoundStart.Raise(); // already playing: no restart
    EXPECT_EQ(Plays("pen"), 2u);
}

// Each change moves the volume 40 % of the way to the value, held between 0 and the ceiling of
// 0.5. From 0.5 towards 0 it drops to 0.3, then to 0.18. The value 5 counts as 0.5, giving 0.18 +
// 0.4 x 0.32 = 0.308, and -1 counts as 0, giving 0.3848 x 0.6 = 0.23088.
TEST_F(Sounds, PenVolumeClosesFortyPercentOfTheGapAndNeverPassesTheCeiling) {
    events.DrawingSoundChanged.Raise(0); // not playing: nothing
    EXPECT_FLOAT_EQ(sounds.audioSourceForDrawing->Volume(), 0.5f);
    events.DrawingSoundStart.Raise();
    struct Step {
        float value, volume;
    };
    for (Step s : {Step{0, 0.3f}, Step{0, 0.18f}, Step{5, 0.308f}, Step{0.5f, 0.3848f}, Step{-1, 0.23088f}}) {
        events.DrawingSoundChanged.Raise(s.value);
        EXPECT_NEAR(sounds.audioSourceForDrawing->Volume(), s.volume, 1e-5f) << s.value;
    }
}

// The stop must work whatever the switch says, as the pen clip loops and would otherwise go on
// without end.
TEST_F(Sounds, PenSoundStopsEvenAfterTheSoundWasSwitchedOff) {
    events.DrawingSoundStart.Raise();
    data.SetIsSoundOn(false);
    events.DrawingSoundStop.Raise();
    EXPECT_FALSE(sounds.audioSourceForDrawing->IsPlaying());
}

TEST_F(Sounds, MusicFollowsItsSwitch) {
    events.OnGameStarted.Raise();
    EXPECT_EQ(Plays("music"), 1u);
    EXPECT_TRUE(Last().loop);
    Seconds(3);
    events.MusicStateChanged.Raise(); // on and playing: not restarted
    EXPECT_EQ(Plays("music"), 1u);
    // Switching off stops the music outright; switching on again starts a second play from 0, not
    // from the 3 s already heard.
    data.SetIsMusicOn(false); // raises MusicStateChanged
    EXPECT_FALSE(sounds.audioSourceForMusic->IsPlaying());
    data.SetIsMusicOn(true);
    EXPECT_EQ(Plays("music"), 2u);
    EXPECT_DOUBLE_EQ(Last().offset, 0); // from the beginning
}

// The switch is read when the game starts, so no play is recorded at all.
TEST_F(Sounds, MusicOffAtStartStaysSilent) {
    data.SetIsMusicOn(false);
    events.OnGameStarted.Raise();
    EXPECT_EQ(Plays("music"), 0u);
}

// A null config leaves nothing to play, yet line, pen and music events must pass without a crash
// or a record.
TEST(SoundManagerWithoutConfig, IsSilentAndSafe) {
    EffectsWorld world;
    SoundManager sounds;
    sounds.Init(&world.events, &world.data, nullptr);
    world.events.NormalGameEvents->OnLineGood.Raise();
    world.events.DrawingSoundStart.Raise();
    world.events.DrawingSoundChanged.Raise(1);
    world.events.DrawingSoundStop.Raise();
    world.events.OnGameStarted.Raise();
    EXPECT_TRUE(world.engine.Audio().Records().empty());
}

TEST(SoundConfigAsset, ReadsClipsFromTheAssetRootAndClampsVolumes) {
    EffectsWorld world;
    world.Write("sounds/win.wav", effects_test::Wav(0.5));
    // Covers a path with and without a leading slash, a file that does not exist, volumes outside
    // 0 to 1 and keys left out.
    world.Write("config/Sound.json", R"({ "winSound": "/sounds/win.wav", "failSound": "sounds/win.wav",
        "hintSound": "/sounds/missing.wav", "soundsVolume": 1.7, "musicVolume": -0.2, "uiVolume": 0.4 })");
    engine::ConfigStore store;
    auto config = store.Get<SoundConfig>("config/Sound.json");
    ASSERT_NE(config->winSound, nullptr);
    EXPECT_NEAR(config->winSound->Length(), 0.5, 1e-3);
    // Both spellings of the path lead to the same clip object, not to two copies.
    EXPECT_EQ(config->failSound, config->winSound);
    // A missing file and a missing key both end as null.
    EXPECT_EQ(config->hintSound, nullptr);
    EXPECT_EQ(config->UISound, nullptr);
    // 1.7 is cut to 1 and -0.2 raised to 0, while 0.4 passes unchanged. The drawing volume is not
    // in the file and keeps its default of 1.
    EXPECT_FLOAT_EQ(config->soundsVolume, 1);
    EXPECT_FLOAT_EQ(config->musicVolume, 0);
    EXPECT_FLOAT_EQ(config->uiVolume, 0.4f);
    EXPECT_FLOAT_EQ(config->drawingVolume, 1);
}
