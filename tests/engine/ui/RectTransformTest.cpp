/*
 * Checks how anchors, pivot, size delta and anchored position resolve to a rectangle in screen
 * pixels, with y growing upwards. A table of cases places a child in a fixed panel and compares
 * its world rectangle; two further tests cover the root canvas and the way back, from a moved
 * object to its anchored position.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "UiTestScene.h"

using engine::Rect;
using engine::RectTransform;
using engine::Vec2;

namespace {

struct Case {
    const char* what;
    // Anchors and pivot are fractions, of the parent and of the rectangle itself; the last two are
    // in pixels.
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Rect expected; // screen pixels
};

class RectResolution : public ::testing::TestWithParam<Case> {};

} // namespace

// A 1080 x 1920 screen holds a 540 x 960 panel at (270, 480); children resolve against it.
TEST_P(RectResolution, ChildRectAgainstAParentPanel) {
    const Case& c = GetParam();
    engine::Engine engine;
    auto* canvas = uitest::Instantiate(engine, uitest::CanvasJson("Canvas", 0, {uitest::BoxJson("Panel", 270, 480, 540, 960)}));
    auto& child = engine.ActiveScene().CreateObject("Child", canvas->Find("Panel"));
    auto& rt = child.AddComponent<RectTransform>();
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.sizeDelta);
    rt.SetAnchoredPosition(c.anchored);
    Rect r = rt.WorldRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.what;
    EXPECT_NEAR(r.width, c.expected.width, 1e-3) << c.what;
    EXPECT_NEAR(r.height, c.expected.height, 1e-3) << c.what;
}

// The size is the anchor span times the parent's size, plus the size delta. Stretched: 540 - 20 =
// 520 wide. The pivot point lies at its fraction of the anchor span plus the anchored position,
// and the corner is that point less pivot times size. Top-right: 810 - 5 - 40 = 765 across and
// 1440 - 5 - 40 = 1395 up.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectResolution,
    ::testing::Values(
        Case{"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
        Case{"stretched with a 10 margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {280, 490, 520, 940}},
        Case{"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, {765, 1395, 40, 40}},
        Case{"bottom band, full width", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100}, {270, 480, 540, 100}},
        Case{"left half, offset up", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 30}, {0, 0}, {270, 510, 270, 960}}));

TEST(RectTransform, RootCanvasCoversTheScreenAtItsScale) {
    engine::Engine engine;
    auto* canvas = uitest::Instantiate(engine, uitest::CanvasJson("Canvas", 0, nlohmann::json::array()));
    Rect r = RectTransform::Of(*canvas)->WorldRect();
    EXPECT_EQ(r, Rect(0, 0, 1080, 1920));
    // At scale 1 a layout unit is one pixel, which lets the other tests use their box numbers as
    // screen positions.
    EXPECT_FLOAT_EQ(canvas->GetComponent<engine::Canvas>()->ScaleFactor(), 1.f);
}

TEST(RectTransform, MovingTheObjectIsReadBackAsAnchoredPosition) {
    engine::Engine engine;
    auto* canvas = uitest::Instantiate(engine, uitest::CanvasJson("Canvas", 0, {uitest::BoxJson("Box", 100, 200, 50, 50)}));
    auto* box = canvas->Find("Box");
    auto& rt = *RectTransform::Of(*box);
    // A coin flight moves objects by world position; the layout must keep the move.
    box->SetPosition({300, 400, 0});
    // The layout must take the new position over instead of putting the box back at (100, 200);
    // its size stays 50 x 50.
    rt.Layout();
    EXPECT_EQ(rt.AnchoredPosition(), Vec2(300, 400));
    EXPECT_EQ(rt.WorldRect(), Rect(300, 400, 50, 50));
}
