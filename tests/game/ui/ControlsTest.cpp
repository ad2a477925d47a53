/*
 * Checks three small controls: a star rating bar, a panel that keeps to the safe area of the
 * display, and a slider that reports drags. Each is built from JSON and driven from outside, by
 * raised button clicks, by a platform whose safe area the test changes, or by pointer input. The
 * bar and the panel set themselves up when they start, so a frame is stepped after building them
 * and before checking.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/ui/SafeArea.h"
#include "game/ui/SliderController.h"
#include "game/ui/StarsBar.h"

using uiworld::json;

namespace {

struct Controls : ::testing::Test, uiworld::World {};

// A platform with a notch: the safe area is what the test says.
class NotchPlatform : public engine::Platform {
public:
    // Public so that a test can move the safe area after the engine has taken the platform over.
    engine::Rect area{0, 0, 1080, 1920};
    // The fixed size the anchors are measured against: an inset of 54 on the 1080 width is 0.05.
    engine::Vec2 ScreenSize() const override { return {1080, 1920}; }
    engine::Rect SafeArea() const override { return area; }
};

} // namespace

TEST_F(Controls, TappingAStarFillsItAndTheOnesBeforeIt) {
    json stars = json::array();
    json refs = json::array();
    for (int i = 0; i < 5; ++i) {
        std::string name = "Star" + std::to_string(i);
        stars.push_back({{"name", name},
                         {"components",
                          {{{"type", "RectTransform"}},
                           {{"type", "UiImage"}},
                           {{"type", "UiButton"}},
                           {{"type", "StarItem"}, {"m_defaultState", false}}}}});
        // The references follow the order of creation, and that order gives the rating: star i
        // stands for i + 1.
        refs.push_back("@" + name);
    }
    auto* bar = MakeWith<UI::Elements::StarsBar>(
        {{"name", "Bar"}, {"components", {{{"type", "StarsBar"}, {"m_stars", refs}}}}, {"children", stars}});
    int rated = 0;
    engine::Trackable owner;
    bar->Rated.Subscribe(owner, [&] { ++rated; });
    engine.StepVirtual(); // the bar subscribes when it starts
    EXPECT_EQ(bar->Rating(), 0);

    auto states = [&] {
        std::vector<bool> s;
        for (auto* star : bar->m_stars)
            s.push_back(star->Active());
        return s;
    };
    // Index 2 is the third star, so the rating becomes 3 and the two stars before it fill as well.
    bar->m_stars[2]->button->OnClick.Raise();
    EXPECT_EQ(bar->Rating(), 3);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(rated, 1);
    // A lower star takes the rating down from 3 to 1, and the second and third stars must empty
    // again.
    bar->m_stars[0]->button->OnClick.Raise();
    EXPECT_EQ(bar->Rating(), 1);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false, false}));

    // Enabled once more, a star still answers a tap once.
    bar->m_stars[4]->Object().SetActive(false);
    bar->m_stars[4]->Object().SetActive(true);
    bar->m_stars[4]->button->OnClick.Raise();
    // Two taps came before this one. A star that subscribed a second time on being enabled would
    // have brought the count to 4.
    EXPECT_EQ(rated, 3);
    EXPECT_EQ(bar->Rating(), 5);
}

TEST_F(Controls, SafeAreaKeepsThePanelOutOfTheWeightedBands) {
    struct Case {
        const char* name;
        engine::Rect area;
        // A weight scales the unsafe band on its side: 0 ignores the band, 1 keeps the panel fully
        // out of it. With nothing unsafe, the weights make no difference.
        float top, bottom, left, right; // weights
        engine::Vec2 min, max;
    };
    // The origin is at the bottom left. For the home bar, {54, 96, 972, 1824} gives 54 / 1080 =
    // 0.05 on the left, (54 + 972) / 1080 = 0.95 on the right and 96 / 1920 = 0.05 at the bottom.
    // At half weight that bottom band counts as 0.025.
    const std::vector<Case> cases = {
        {"full screen, default weights", {0, 0, 1080, 1920}, 0, 1, 1, 1, {0, 0}, {1, 1}},
        {"full screen, odd weights", {0, 0, 1080, 1920}, 2, 0.5f, 3, 0, {0, 0}, {1, 1}},
        {"notch on top, default weights", {0, 0, 1080, 1820}, 0, 1, 1, 1, {0, 0}, {1, 1}},
        {"notch on top, weighted", {0, 0, 1080, 1820}, 1, 1, 1, 1, {0, 0}, {1, 1820.f / 1920}},
        {"home bar and sides", {54, 96, 972, 1824}, 0, 1, 1, 1, {0.05f, 0.05f}, {0.95f, 1}},
        {"half of the bottom band", {0, 96, 1080, 1824}, 0, 0.5f, 1, 1, {0, 0.025f}, {1, 1}},
    };
    auto platform = std::make_unique<NotchPlatform>();
    // The engine takes ownership in SetPlatform, so a plain pointer is kept to change the area
    // later; it is good only while the engine keeps this platform.
    auto* notch = platform.get();
    engine.SetPlatform(std::move(platform));
    for (const auto& c : cases) {
        // Set before the panel is made, since the panel reads the area when it starts.
        notch->area = c.area;
        auto* safe = MakeWith<SafeArea>({{"name", "Panel"},
                                         {"components",
                                          {{{"type", "RectTransform"}},
                                           {{"type", "SafeArea"},
                                            {"m_topNotSafeAreaMultiplier", c.top},
                                            {"m_bottomNotSafeAreaMultiplier", c.bottom},
                                            {"m_leftNotSafeAreaMultiplier", c.left},
                                            {"m_rightNotSafeAreaMultiplier", c.right}}}}});
        engine.StepVirtual(); // it fits itself when it starts
        auto* rect = safe->panel;
        EXPECT_NEAR(rect->AnchorMin().x, c.min.x, 1e-5) << c.name;
        EXPECT_NEAR(rect->AnchorMin().y, c.min.y, 1e-5) << c.name;
        EXPECT_NEAR(rect->AnchorMax().x, c.max.x, 1e-5) << c.name;
        EXPECT_NEAR(rect->AnchorMax().y, c.max.y, 1e-5) << c.name;
        safe->Object().Destroy();
    }
}

TEST_F(Controls, SafeAreaFollowsALaterChangeOfTheSafeArea) {
    auto platform = std::make_unique<NotchPlatform>();
    auto* notch = platform.get();
    engine.SetPlatform(std::move(platform));
    auto* safe = MakeWith<SafeArea>(
        {{"name", "Panel"},
         {"components", {{{"type", "RectTransform"}}, {{"type", "SafeArea"}, {"m_checkFrequency", 0.5}}}}});
    engine.StepVirtual();
    EXPECT_NEAR(safe->panel->AnchorMin().x, 0, 1e-6);
    // Bands of 108 on both sides: 108 / 1080 = 0.1, and (108 + 864) / 1080 = 0.9.
    notch->area = {108, 0, 864, 1920};
    // Longer than the 0.5 s between two checks, so at least one check falls after the change.
    engine.RunSeconds(0.6);
    EXPECT_NEAR(safe->panel->AnchorMin().x, 0.1f, 1e-5);
    EXPECT_NEAR(safe->panel->AnchorMax().x, 0.9f, 1e-5);
}

TEST_F(Controls, SliderReportsMovesAndTheEndOfADragOverIt) {
    // Anchors and pivot at zero put the slider at x 100 to 900 and y 100 to 200. Over a range of 0
    // to 100, a pointer at x 500 stands for 50.
    json canvas = {{"name", "Canvas"},
                   {"components", {{{"type", "Canvas"}}, {{"type", "RectTransform"}}}},
                   {"children",
                    {{{"name", "Slider"},
                      {"components",
                       {{{"type", "RectTransform"},
                         {"m_anchorMin", {0, 0}},
                         {"m_anchorMax", {0, 0}},
                         {"m_pivot", {0, 0}},
                         {"m_anchoredPosition", {100, 100}},
                         {"m_sizeDelta", {800, 100}}},
                        {{"type", "UiImage"}},
                        {{"type", "UiSlider"}, {"m_minValue", 0}, {"m_maxValue", 100}},
                        {{"type", "SliderController"}}}}}}}};
    // The input module is what carries the pointer events of the drags below to the slider.
    engine.ActiveScene().CreateObject("EventSystem").AddComponent<engine::PointerInputModule>();
    auto* slider = Make(canvas)->Find("Slider")->GetComponent<UI::SliderController>();
    std::vector<float> moved, ended;
    engine::Trackable owner;
    slider->DragMoved.Subscribe(owner, [&](float v) { moved.push_back(v); });
    slider->DragEnded.Subscribe(owner, [&](float v) { ended.push_back(v); });
    slider->SetValue(30); // set from code: a move, no end
    EXPECT_EQ(moved, std::vector<float>{30});
    EXPECT_TRUE(ended.empty());

    // A frame after each event lets the press, the move and the release be handled one by one.
    auto drag = [&](engine::Vec2 from, engine::Vec2 to) {
        engine.Input().PointerDown(from);
        engine.StepVirtual();
        engine.Input().PointerMove(to);
        engine.StepVirtual();
        engine.Input().PointerUp(to);
        engine.StepVirtual();
    };
    drag({500, 150}, {700, 150});
    ASSERT_EQ(ended.size(), 1u);
    // (700 - 100) / 800 of the range is 75, and the last move must agree with the reported end.
    EXPECT_NEAR(ended[0], 75, 1e-3);
    EXPECT_NEAR(moved.back(), 75, 1e-3);

    // Released outside the slider: the drag moved it, but no end is reported.
    drag({500, 150}, {500, 400});
    // The release at y 400 is far above the slider's top edge at 200, so the count stays at the
    // one end from before.
    EXPECT_EQ(ended.size(), 1u);

    // Released past its right end, along it: the end is reported at the end.
    drag({500, 150}, {1000, 150});
    ASSERT_EQ(ended.size(), 2u);
    // x 1000 is beyond the right edge at 900, so the value stops at the maximum, while y 150 stays
    // within the slider's height.
    EXPECT_NEAR(ended[1], 100, 1e-3);
}
