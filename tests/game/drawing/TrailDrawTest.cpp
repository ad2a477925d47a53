// The visible line: the whole stroke stays while the finger is down, and a line
// the judge refuses turns the "wrong" colour, shakes and fades instead of vanishing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/TrailRenderer.h"
#include "game/core/AppManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/TrailDraw.h"
#include "tests/game/GameWorld.h"

using engine::Vec2;

namespace {

// The shipped trail template, over a world without a camera: screen points are world points.
struct Trail : ::testing::Test, GameWorld {
    TrailDraw* draw = nullptr;
    engine::TrailRenderer* trail = nullptr;

    Trail() : GameWorld(Options{.shippedAssets = true}) {}
    void SetUp() override {
        events.Init();
        auto* object =
            engine::Template::Load("prefabs/Trail.json")->Instantiate(engine.ActiveScene(), nullptr, &container);
        draw = object->GetComponent<TrailDraw>();
        trail = object->GetComponent<engine::TrailRenderer>();
        ASSERT_NE(draw, nullptr);
        data.IsDrawing = true;
        engine.StepVirtual();
    }

    // Draws from (0, 0) to (length, 0) over the given frames, finger still down.
    void Stroke(float length, int frames) {
        engine.Input().PointerDown({0, 0});
        engine.StepVirtual();
        for (int i = 1; i <= frames; ++i) {
            engine.Input().PointerMove({length * static_cast<float>(i) / static_cast<float>(frames), 0});
            engine.StepVirtual();
        }
    }
    float FirstX() const { return trail->GetPosition(0).x; }
    float LastX() const { return trail->GetPosition(trail->PositionCount() - 1).x; }
};

} // namespace

TEST_F(Trail, TheWholeStrokeStaysVisibleWhileTheFingerIsDown) {
    Stroke(6, 120); // four seconds of drawing
    ASSERT_GT(trail->PositionCount(), 10);
    EXPECT_NEAR(FirstX(), 0, 0.05f); // the start of the line is still there
    EXPECT_TRUE(trail->Enabled());
    EXPECT_EQ(trail->StartWidth(), trail->EndWidth()); // and as wide as its end
}

TEST_F(Trail, ARefusedLineTurnsRedShakesFadesAndGoes) {
    Stroke(6, 30);
    const int count = trail->PositionCount();
    const float first = FirstX(), last = LastX();
    engine.Input().PointerUp(engine.Input().Position());
    events.CurrentGameEvents->OnLineBad.Raise(); // the judge's verdict in the frame of the release
    const double rejectedAt = engine.Time().GameTime();
    engine.StepVirtual();
    EXPECT_EQ(draw->CurrentPhase(), TrailDraw::Phase::Rejected);
    EXPECT_TRUE(trail->Enabled());
    EXPECT_EQ(trail->PositionCount(), count); // the line as drawn, nothing added
    EXPECT_EQ(trail->StartColor(), draw->m_rejectColor);
    float furthest = 0;
    for (int i = 0; i < 8; ++i) {
        engine.StepVirtual();
        furthest = std::max(furthest, std::abs(FirstX() - first));
    }
    EXPECT_GT(furthest, 0.02f); // it shook
    engine.RunSeconds(draw->m_shakeTime);
    EXPECT_NEAR(FirstX(), first, 1e-4); // and came back to where it was drawn
    EXPECT_NEAR(LastX(), last, 1e-4);
    // Seconds since the verdict: the shake, a moment in the wrong colour, then the fade.
    auto until = [&](double t) { engine.RunSeconds(std::max(0.0, rejectedAt + t - engine.Time().GameTime())); };
    until(draw->m_shakeTime + draw->m_rejectHoldTime + draw->m_fadeTime * 0.5);
    EXPECT_LT(trail->StartColor().a, 0.9f); // fading
    EXPECT_GT(trail->StartColor().a, 0.1f);
    until(draw->m_shakeTime + draw->m_rejectHoldTime + draw->m_fadeTime + 0.1);
    EXPECT_EQ(draw->CurrentPhase(), TrailDraw::Phase::Idle);
    EXPECT_EQ(trail->PositionCount(), 0);
    EXPECT_FALSE(trail->Enabled());

    // The next line is drawn in the pen's own colour again.
    Stroke(2, 5);
    EXPECT_NE(trail->StartColor(), draw->m_rejectColor);
}

TEST_F(Trail, AThreeStarLineGoesAtOnceAndANewStrokeEndsAnyFeedback) {
    Stroke(4, 10);
    data.LineRating = 3;
    engine.Input().PointerUp(engine.Input().Position());
    events.CurrentGameEvents->OnLineGood.Raise();
    engine.StepVirtual();
    EXPECT_EQ(trail->PositionCount(), 0); // the piece takes its place
    EXPECT_EQ(draw->CurrentPhase(), TrailDraw::Phase::Idle);

    Stroke(4, 10);
    engine.Input().PointerUp(engine.Input().Position());
    events.CurrentGameEvents->OnLineBad.Raise();
    engine.StepVirtual();
    ASSERT_EQ(draw->CurrentPhase(), TrailDraw::Phase::Rejected);
    Stroke(1, 3); // drawn again at once: the refused line goes
    EXPECT_EQ(draw->CurrentPhase(), TrailDraw::Phase::Drawing);
    EXPECT_LT(LastX(), 1.1f);
    EXPECT_NEAR(FirstX(), 0, 0.05f);

    // A release that brings no verdict (a line with no stamp) clears the trail too.
    engine.Input().PointerUp(engine.Input().Position());
    engine.RunFrames(3);
    EXPECT_EQ(trail->PositionCount(), 0);
}
