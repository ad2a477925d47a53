/*
 * Feeds pointer input to the drawing feedback one frame at a time and records the events it
 * raises. Start, stop and tick events go into one list in the order they arrive, and the volumes
 * into another. A stroke is down, moves, then up; the speed of the moves sets the volume and the
 * length drawn sets the ticks. The shared data decides whether a stroke may sound at all.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "game/core/GameEvents.h"
#include "game/effects/DrawingFeedback.h"
#include "tests/game/effects/EffectsWorld.h"

using effects_test::EffectsWorld;

namespace {

struct Pen : ::testing::Test, EffectsWorld {
    DrawingFeedback* feedback = nullptr;
    engine::Trackable owner;
    std::vector<std::string> seen;
    std::vector<float> volumes;

    Pen() {
        engine.ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>().orthographicSize = 10;
        feedback = &engine.ActiveScene().CreateObject("Drawing Feedback").AddComponent<DrawingFeedback>();
        feedback->m_events = &events;
        feedback->m_data = &data;
        // Both flags start on, so a stroke sounds unless a test takes one of the conditions away.
        data.IsDrawing = true;
        data.OnDrawableArea = true;
        events.DrawingSoundStart.Subscribe(owner, [this] { seen.push_back("start"); });
        events.DrawingSoundStop.Subscribe(owner, [this] { seen.push_back("stop"); });
        events.DrawingSoundChanged.Subscribe(owner, [this](float v) { volumes.push_back(v); });
        for (auto* set : {events.NormalGameEvents.get(), events.ChallengeGameEvents.get()}) {
            // Each mode has its own event set, and the different names show which of them a tick
            // came through.
            std::string name = set == events.NormalGameEvents.get() ? "tick" : "challenge tick";
            // The name is captured by value, because the local variable is gone by the time a tick
            // is raised.
            set->OnDrawing.Subscribe(owner, [this, name] { seen.push_back(name); });
        }
    }
    // Screen pixels: 96 per world unit on the 1920-pixel-high screen.
    void Frame(std::function<void(engine::Input&)> pointer) {
        // The order matters: BeginFrame opens the new input frame, the pointer change goes into
        // it, and the step then lets the components read it.
        engine.Input().BeginFrame();
        pointer(engine.Input());
        engine.StepVirtual();
    }
    int Count(const std::string& what) const { return static_cast<int>(std::count(seen.begin(), seen.end(), what)); }
};

} // namespace

TEST_F(Pen, AStrokeStartsChangesAndStopsThePenSound) {
    Frame([](engine::Input& in) { in.PointerDown({540, 960}); });
    EXPECT_EQ(seen, std::vector<std::string>{"start"});
    // 24 px a frame is a quarter unit: 7.5 units a second of a full-volume 12.
    for (int i = 1; i <= 10; ++i) Frame([i](engine::Input& in) { in.PointerMove({540.f + 24 * i, 960}); });
    ASSERT_EQ(volumes.size(), 10u);
    // 24 / 96 is 0.25 units a frame, times 30 frames is 7.5 units a second, and 7.5 / 12 gives a
    // volume of 0.625.
    for (float v : volumes) EXPECT_NEAR(v, 7.5f / 12, 1e-3f);
    EXPECT_EQ(Count("tick"), 1); // 2.5 units of stroke, one tick every 2
    // The pen is lifted where the last move left it, at 540 + 240, so the lift adds no length to
    // the stroke.
    Frame([](engine::Input& in) { in.PointerUp({780, 960}); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "stop");
    EXPECT_EQ(Count("start"), 1);
    EXPECT_EQ(Count("stop"), 1);
}

TEST_F(Pen, AStillPenIsSilentAndAFastOneIsCappedAtFullVolume) {
    Frame([](engine::Input& in) { in.PointerDown({100, 100}); });
    Frame([](engine::Input&) {});
    Frame([](engine::Input& in) { in.PointerMove({1000, 100}); });
    // The frame of the press reports no volume; the two values come from the still frame and the
    // moving one.
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_FLOAT_EQ(volumes[0], 0);
    // 900 pixels in one frame are about 281 units a second, far above the 12 of full volume, so
    // the result is held at 1.
    EXPECT_FLOAT_EQ(volumes[1], 1);
}

TEST_F(Pen, NoSoundWhereTheCanvasDoesNotDraw) {
    struct Case {
        bool isDrawing, onArea, blocked;
    };
    // Each case breaks just one of the three conditions, so each must be enough by itself to keep
    // the pen silent.
    for (Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        data.IsDrawing = c.isDrawing;
        data.OnDrawableArea = c.onArea;
        if (c.blocked) data.BlockDraw();
        Frame([](engine::Input& in) { in.PointerDown({540, 960}); });
        Frame([](engine::Input& in) { in.PointerMove({900, 960}); });
        Frame([](engine::Input& in) { in.PointerUp({900, 960}); });
        // Takes back the block set above, so the two calls stay paired.
        if (c.blocked) data.UnblockDraw();
    }
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(volumes.empty());
}

TEST_F(Pen, DrawingStoppedMidStrokeStopsThePenSoundAndTicksFollowTheMode) {
    events.SwitchGameMode(GameMode::Challenge);
    data.IsDrawing = true; // switching modes stops drawing; the new mode allows it again
    Frame([](engine::Input& in) { in.PointerDown({100, 960}); });
    Frame([](engine::Input& in) { in.PointerMove({400, 960}); }); // 3.1 units
    EXPECT_EQ(Count("challenge tick"), 1);
    EXPECT_EQ(Count("tick"), 0);
    data.IsDrawing = false; // a good line stops drawing while the finger is still down
    // This move would bring the stroke to 400 pixels, about 4.2 units and past the next tick at 4,
    // yet the last event must be the stop.
    Frame([](engine::Input& in) { in.PointerMove({500, 960}); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "stop");
}
