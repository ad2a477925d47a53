#include <gtest/gtest.h>

#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/Drawable.h"

using engine::Vec2;

namespace {

// A 100 x 100 canvas of 10 world units at the origin, seen by a camera of 96
// screen pixels per unit on the 1080 x 1920 headless screen.
class Brush : public ::testing::Test {
protected:
    engine::Engine engine;
    EventManager events;
    DataManager data;
    Drawable* canvas = nullptr;
    std::vector<Vec2> pixels;
    int lines = 0;
    engine::Trackable watcher;

    void SetUp() override {
        auto& scene = engine.ActiveScene();
        scene.CreateObject("Main Camera").AddComponent<engine::Camera>().orthographicSize = 10;
        auto& object = scene.CreateObject("Canvas");
        object.SetActive(false);
        auto& sprite = object.AddComponent<engine::SpriteRenderer>();
        sprite.SetPixelsPerUnit(10);
        sprite.SetTexture(std::make_shared<engine::Texture>(engine::Image(100, 100, {255, 255, 255, 255})));
        canvas = &object.AddComponent<Drawable>();
        canvas->m_data = &data;
        canvas->m_eventManager = &events;
        object.SetActive(true);
        events.CurrentGameEvents->OnSetPixel.Subscribe(watcher, [this](Vec2 p) { pixels.push_back(p); });
        events.CurrentGameEvents->OnLineFinished.Subscribe(watcher, [this] { ++lines; });
        data.IsDrawing = true;
        data.OnDrawableArea = true;
        engine.StepVirtual(); // Start: the canvas finds the camera
    }

    static Vec2 World(float px, float py) { return {(px - 50) / 10, (py - 50) / 10}; }
    static Vec2 Screen(float px, float py) { return {540 + (px - 50) * 9.6f, 960 + (py - 50) * 9.6f}; }

    // One frame with the finger down (or still held) at canvas pixel (px, py).
    void Hold(float px, float py) {
        pixels.clear();
        engine.Input().PointerDown(Screen(px, py));
        engine.StepVirtual();
    }
    void Release() {
        pixels.clear();
        engine.Input().PointerUp(engine.Input().Position());
        engine.StepVirtual();
    }
    std::vector<Vec2> StampCentres(int penWidth) const {
        std::vector<Vec2> centres;
        size_t perStamp = static_cast<size_t>((2 * penWidth + 1) * (2 * penWidth + 1));
        for (size_t i = 0; i < pixels.size(); i += perStamp) centres.push_back(pixels[i] + Vec2(penWidth, penWidth));
        return centres;
    }
};

} // namespace

TEST_F(Brush, AStampOfPenWidthTwoIsTwentyFivePixelsXMajor) {
    canvas->MarkPixelsToColour({10.7f, 20.2f}, 2, engine::Color::Black()); // centre truncated to (10, 20)
    ASSERT_EQ(pixels.size(), 25u);
    size_t i = 0;
    for (int x = 8; x <= 12; ++x)
        for (int y = 18; y <= 22; ++y) EXPECT_EQ(pixels[i++], Vec2(x, y));
    EXPECT_EQ(canvas->curColors[20 * 100 + 10], (engine::Color32{0, 0, 0, 255}));
    EXPECT_EQ(canvas->curColors[17 * 100 + 10], (engine::Color32{255, 255, 255, 255}));
}

TEST_F(Brush, WorldToPixelRoundsHalvesToEven) {
    // Pixel centres sit on whole numbers: world 0 is pixel 50, a tenth of a unit is a pixel.
    EXPECT_EQ(canvas->WorldToPixelCoordinates({0, 0}), Vec2(50, 50));
    EXPECT_EQ(canvas->WorldToPixelCoordinates({0.25f, -0.25f}), Vec2(52, 48)); // 52.5 -> 52, 47.5 -> 48
    EXPECT_EQ(canvas->WorldToPixelCoordinates({0.75f, -0.75f}), Vec2(58, 42)); // 57.5 -> 58, 42.5 -> 42
    EXPECT_EQ(canvas->WorldToPixelCoordinates({0.125f, 0}), Vec2(51, 50));
    canvas->Object().SetLocalScale({2, 2, 1});
    canvas->Object().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(canvas->WorldToPixelCoordinates({3, 1}), Vec2(60, 55));
}

TEST_F(Brush, SegmentsStartAtThePreviousPositionAndMayStopShortOfTheEnd) {
    canvas->Pen_Width = 0;
    canvas->PenBrush(World(10, 10));
    EXPECT_EQ(pixels, (std::vector<Vec2>{{10, 10}}));
    pixels.clear();
    // Ten pixels away: ten steps of 0.1 add up to just over 1, so the end waits for the next call.
    canvas->PenBrush(World(20, 10));
    std::vector<Vec2> expected;
    for (int x = 10; x < 20; ++x) expected.push_back({static_cast<float>(x), 10});
    EXPECT_EQ(pixels, expected);
    pixels.clear();
    canvas->PenBrush(World(20, 14));
    EXPECT_EQ(pixels.front(), Vec2(20, 10));
    EXPECT_EQ(pixels.back(), Vec2(20, 14)); // four steps of 0.25 reach the end exactly
    EXPECT_EQ(pixels.size(), 5u);
}

TEST_F(Brush, APenPositionOfExactlyZeroZeroStartsAfresh) {
    canvas->Pen_Width = 0;
    canvas->PenBrush(World(3, 0));
    canvas->PenBrush(World(0, 0));
    pixels.clear();
    canvas->PenBrush(World(3, 0)); // (0, 0) reads as "no previous position": one stamp, no segment
    EXPECT_EQ(pixels, (std::vector<Vec2>{{3, 0}}));
}

TEST_F(Brush, AStillFingerStampsOneSquareEveryFrame) {
    canvas->Pen_Width = 1;
    for (int frame = 0; frame < 3; ++frame) {
        Hold(30, 40);
        EXPECT_EQ(pixels.size(), 9u);
        EXPECT_EQ(StampCentres(1), (std::vector<Vec2>{{30, 40}}));
    }
    Hold(33, 40); // the next frame joins from the last position
    EXPECT_EQ(StampCentres(1), (std::vector<Vec2>{{30, 40}, {31, 40}, {32, 40}, {33, 40}}));
    Release();
    EXPECT_TRUE(pixels.empty());
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(canvas->previousDragPosition, Vec2(0, 0));
}

TEST_F(Brush, LeavingTheAreaBreaksTheLineAndLiftingStillFinishesItOnce) {
    Hold(30, 40);
    data.OnDrawableArea = false;
    Hold(35, 40);
    EXPECT_TRUE(pixels.empty());
    data.OnDrawableArea = true;
    Hold(40, 40); // back on the area: a fresh stamp, not a segment from (30, 40)
    EXPECT_EQ(StampCentres(0), (std::vector<Vec2>{{40, 40}}));
    data.OnDrawableArea = false;
    Release();
    Release();
    EXPECT_EQ(lines, 1);
}

TEST_F(Brush, ABlockStopsStampingAndReleaseFinishesOnlyALineThatHadStamps) {
    Hold(30, 40);
    data.BlockDraw();
    Hold(35, 40);
    EXPECT_TRUE(pixels.empty());
    Release();
    EXPECT_EQ(lines, 1); // the line had stamps before the block
    Hold(30, 40);
    Release();
    EXPECT_EQ(lines, 1); // blocked from the start: nothing to finish
    data.UnblockDraw();
}

TEST_F(Brush, NothingHappensWhileDrawingIsNotAllowed) {
    data.IsDrawing = false;
    Hold(30, 40);
    Release();
    EXPECT_TRUE(pixels.empty());
    EXPECT_EQ(lines, 0);
}

TEST_F(Brush, PixelsOutsideTheCanvasAreAnnouncedButNotStored) {
    auto before = canvas->curColors;
    canvas->MarkPixelToChange(-1, 0, engine::Color::Black());   // index -1
    canvas->MarkPixelToChange(0, 100, engine::Color::Black());  // past the last row
    EXPECT_EQ(pixels.size(), 2u);
    EXPECT_EQ(canvas->curColors, before);
    canvas->MarkPixelToChange(100, 4, engine::Color::Black()); // past the right edge: row 5, x 0
    EXPECT_EQ(canvas->curColors[5 * 100], (engine::Color32{0, 0, 0, 255}));
    canvas->ResetCanvas();
    EXPECT_EQ(canvas->curColors[5 * 100], (engine::Color32{255, 255, 255, 255}));
}
