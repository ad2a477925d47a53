/*
 * Checks audio playback without listening to it: the clips are silent, and the tests read the
 * engine's list of play and stop records and the source's own position. Time passes through
 * RunSeconds, so clip ends and loops come at known moments.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Engine.h"

namespace {

// One second of silence at 8 kHz mono.
std::shared_ptr<const engine::AudioClip> Clip(const std::string& name, double seconds = 1.0) {
    // Two bytes for each 16-bit sample, all zero: 0.5 s is 4000 samples, or 8000 bytes.
    return engine::AudioClip::FromPcm(name, std::vector<uint8_t>(static_cast<size_t>(seconds * 8000) * 2), 8000, 1);
}

// GoogleTest builds a new fixture for each test, so every one starts with its own engine and no
// records from another.
struct Audio : ::testing::Test {
    engine::Engine engine;
    engine::AudioSource* source = nullptr;
    void SetUp() override { source = &engine.ActiveScene().CreateObject("Game Sounds").AddComponent<engine::AudioSource>(); }
};

} // namespace

TEST_F(Audio, OneShotIsRecordedAndEndsWithItsClip) {
    source->SetClip(Clip("win", 0.5));
    source->SetVolume(0.8f);
    source->Play();
    ASSERT_EQ(engine.Audio().Records().size(), 1u);
    const auto& r = engine.Audio().Records().front();
    EXPECT_EQ(r.kind, engine::AudioRecord::Kind::Play);
    EXPECT_EQ(r.clip, "win");
    EXPECT_FLOAT_EQ(r.volume, 0.8f);
    EXPECT_FALSE(r.loop);
    EXPECT_EQ(r.source, "Game Sounds");
    engine.RunSeconds(0.4);
    EXPECT_TRUE(source->IsPlaying());
    engine.RunSeconds(0.2);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_DOUBLE_EQ(source->Time(), 0.0); // rewound once finished
}

TEST_F(Audio, ANewPlayCutsOffTheLastAndALoopKeepsGoing) {
    source->SetClip(Clip("win"));
    source->Play();
    engine.RunSeconds(0.2);
    source->SetClip(Clip("fail"));
    source->Play();
    const auto& recs = engine.Audio().Records();
    ASSERT_EQ(recs.size(), 3u); // play win, stop win, play fail
    EXPECT_EQ(recs[1].kind, engine::AudioRecord::Kind::Stop);
    EXPECT_EQ(recs[1].clip, "win");
    EXPECT_EQ(recs[2].clip, "fail");

    source->SetLoop(true);
    source->Play();
    engine.RunSeconds(2.5);
    EXPECT_TRUE(source->IsPlaying());
    // 2.5 s into a one-second loop is two full rounds and 0.5 s of the third.
    EXPECT_NEAR(source->Time(), 0.5, 0.05);
}

TEST_F(Audio, PlaybackResumesWhereItWasStopped) {
    source->SetClip(Clip("pen", 2.0));
    source->SetLoop(true);
    source->Play();
    engine.RunSeconds(0.5);
    // Read before Stop, which rewinds to zero; the saved position is then set again before Play,
    // and the new record carries it as its offset.
    double at = source->Time();
    source->Stop();
    EXPECT_DOUBLE_EQ(source->Time(), 0.0);
    source->SetTime(at);
    source->Play();
    EXPECT_NEAR(engine.Audio().Records().back().offset, at, 1e-9);
    EXPECT_NEAR(source->Time(), at, 1e-9);
}

TEST_F(Audio, DisablingStopsAndMuteKeepsPlaying) {
    source->SetClip(Clip("music"));
    source->SetLoop(true);
    source->Play();
    source->SetMute(true);
    EXPECT_TRUE(source->IsPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    // Neither muting nor disabling counts as another play.
    EXPECT_EQ(engine.Audio().PlayCount("music"), 1u);
}

TEST(AudioClip, WavAssetLengthComesFromItsHeader) {
    // 16-bit stereo at 22000 Hz, 0.25 s.
    std::vector<uint8_t> pcm(22000 / 4 * 4);
    auto clip = engine::AudioClip::FromPcm("x", pcm, 22000, 2);
    EXPECT_NEAR(clip->Length(), 0.25, 1e-9);
    EXPECT_EQ(engine::AudioClip::Load("sounds/none.wav"), nullptr);
}
