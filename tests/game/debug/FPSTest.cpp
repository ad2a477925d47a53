/*
 * Checks the frame-time overlay: how its text is formatted, how the time is smoothed, where the
 * strip sits on the screen, and that the --show-fps option turns it on. The overlay tests add an
 * FPS component to a bare engine and step frames, since its time and label change as frames run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"
#include "game/debug/FPS.h"

TEST(FPSText, ShowsMillisecondsWithOneDecimalAndTheRateWithNone) {
    struct Case {
        float deltaTime;
        std::string text;
    };
    // The rate is one divided by the frame time: 0.25 s gives 4 fps. A time of 0 has no finite
    // rate, so an infinity sign in UTF-8 is expected.
    const std::vector<Case> cases = {
        {1.f / 30, "33.3 ms (30 fps)"},
        {0.016f, "16.0 ms (62 fps)"}, // 62.4999... as a float
        {0.1f, "100.0 ms (10 fps)"},
        {0.25f, "250.0 ms (4 fps)"},
        {0.f, "0.0 ms (\xE2\x88\x9E fps)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FPS::Format(c.deltaTime), c.text) << c.deltaTime;
}

TEST(FPSOverlay, SmoothsTheUnscaledFrameTimeTowardsTheFrameRate) {
    engine::Engine engine;
    engine.Time().SetTimeScale(0); // a paused game still costs frames
    auto& fps = engine.ActiveScene().CreateObject("FPS").AddComponent<FPS>();
    engine.StepVirtual();
    const float frame = 1.f / 30;
    // Each frame closes a tenth of the gap, starting from 0: 0.00333 after the first frame, then
    // 0.00333 + 0.03 * 0.1 = 0.00633 after the second.
    EXPECT_NEAR(fps.deltaTime, frame * 0.1f, 1e-6f);
    engine.StepVirtual();
    EXPECT_NEAR(fps.deltaTime, frame * 0.1f + (frame - frame * 0.1f) * 0.1f, 1e-6f);
    engine.RunFrames(200);
    EXPECT_NEAR(fps.deltaTime, frame, 1e-5f);
    EXPECT_EQ(fps.Label()->Text(), "33.3 ms (30 fps)");
}

TEST(FPSOverlay, IsANavyStripAcrossTheTopTwoPercentOfTheScreenAboveEverything) {
    engine::Engine engine;
    auto& fps = engine.ActiveScene().CreateObject("FPS").AddComponent<FPS>();
    engine.RunFrames(2);
    auto* label = fps.Label();
    ASSERT_NE(label, nullptr);
    // Two percent of 1920 is 38.4, which becomes 38 whole pixels.
    const int h = FPS::LineHeight(1920);
    EXPECT_EQ(h, 38);
    EXPECT_EQ(label->FontSize(), static_cast<float>(h));
    EXPECT_EQ(label->GetColor(), (engine::Color{0, 0, 0.5f, 1}));
    EXPECT_EQ(label->Align(), engine::TextAlign::Left);
    EXPECT_FALSE(label->RaycastTarget());
    engine::Rect r = engine::RectTransform::Of(label->Object())->WorldRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.width, 1080);
    // World y grows upwards, so the strip runs from 1882 to the top edge at 1920.
    EXPECT_FLOAT_EQ(r.y + r.height, 1920);
    EXPECT_FLOAT_EQ(r.height, static_cast<float>(h));
    // Its own overlay canvas, drawn after every camera canvas and above the full-screen ads.
    auto* canvas = engine::Canvas::Of(label->Object());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetRenderMode(), engine::Canvas::RenderMode::Overlay);
    EXPECT_GT(canvas->SortingOrder(), 1010);
}

TEST(FPSOption, ShowFpsIsOffUnlessAsked) {
    std::string error;
    auto plain = ParseOptions({"--headless"}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->showFps);
    auto asked = ParseOptions({"--headless", "--show-fps"}, error);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->showFps);
}
