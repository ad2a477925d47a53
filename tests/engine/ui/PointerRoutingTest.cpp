/*
 * Checks which UI object receives a press, drag or release when canvases, siblings and groups
 * overlap. Each test builds its scene from JSON, feeds screen positions into the engine's input
 * and steps the engine so they take effect, then compares clicks counted by object name or the
 * values that widgets report. The fixture adds the input module before a test adds its canvases,
 * and hooks the counter to the buttons of each canvas as it is added.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Selectable.h"
#include "UiTestScene.h"

using nlohmann::json;

namespace {

const json kImage = {{"type", "UiImage"}};
const json kButton = {{"type", "UiButton"}};

// Counts the clicks of every button in the scene by object name.
struct Clicks {
    // Reading a name that was never clicked inserts a zero, so tests can compare it directly.
    // Buttons of the same name would share one counter.
    std::map<std::string, int> count;
    void Watch(engine::SceneObject& root) {
        std::vector<engine::UiButton*> buttons;
        root.GetComponentsInChildren(buttons);
        for (auto* b : buttons) {
            std::string name = b->Object().Name();
            // The name is copied into the callback because the local string ends with each pass;
            // the counter itself is held by pointer, so it must stay where it is while buttons can
            // still fire.
            b->OnClick.Subscribe(b->Object(), [this, name] { ++count[name]; });
        }
    }
};

class PointerRouting : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::PointerInputModule* module = nullptr;
    Clicks clicks;

    void SetUp() override {
        module = &engine.ActiveScene().CreateObject("EventSystem").AddComponent<engine::PointerInputModule>();
    }
    engine::SceneObject* Add(const json& t) {
        auto* o = uitest::Instantiate(engine, t);
        clicks.Watch(*o);
        return o;
    }
    // Press and release are each followed by their own step, so they are handled as two successive
    // frames at the same point.
    void Tap(engine::Vec2 p) {
        engine.Input().PointerDown(p);
        engine.StepVirtual();
        engine.Input().PointerUp(p);
        engine.StepVirtual();
    }
};

} // namespace

TEST_F(PointerRouting, HigherCanvasSortingOrderWinsWhateverTheCreationOrder) {
    // The canvas with the higher order is created first, so a rule that put the newest canvas on
    // top would pick B and fail here.
    Add(uitest::CanvasJson("Top", 5, {uitest::BoxJson("A", 0, 0, 500, 500, {kImage, kButton})}));
    Add(uitest::CanvasJson("Bottom", 1, {uitest::BoxJson("B", 0, 0, 500, 500, {kImage, kButton})}));
    Tap({100, 100});
    EXPECT_EQ(clicks.count["A"], 1);
    EXPECT_EQ(clicks.count["B"], 0);
}

TEST_F(PointerRouting, OnEqualOrdersTheLaterSiblingIsOnTop) {
    Add(uitest::CanvasJson("C", 0, {uitest::BoxJson("First", 0, 0, 500, 500, {kImage, kButton}),
                                    uitest::BoxJson("Second", 0, 0, 500, 500, {kImage, kButton})}));
    Tap({100, 100});
    EXPECT_EQ(clicks.count["Second"], 1);
    EXPECT_EQ(clicks.count["First"], 0);
}

TEST_F(PointerRouting, ClickBubblesFromALabelToItsButton) {
    // The label covers x 10 to 110 and y 10 to 50 and has no button of its own, so a hit on it
    // counts only if the click is passed up to its parent.
    json label = uitest::BoxJson("Label", 10, 10, 100, 40, {{{"type", "UiText"}, {"m_text", "Play"}}});
    Add(uitest::CanvasJson("C", 0, {uitest::BoxJson("Button", 0, 0, 500, 500, {kImage, kButton}, {label})}));
    Tap({20, 20}); // over the label
    EXPECT_EQ(clicks.count["Button"], 1);
}

TEST_F(PointerRouting, CanvasGroupThatLetsRaysThroughPassesTheClickBelow) {
    Add(uitest::CanvasJson("Under", 0, {uitest::BoxJson("Under", 0, 0, 500, 500, {kImage, kButton})}));
    auto* over = Add(uitest::CanvasJson("Over", 1, {uitest::BoxJson("Over", 0, 0, 500, 500, {kImage, kButton})}));
    // The group sits on the canvas root, yet it governs the button below it in the hierarchy.
    auto& group = over->AddComponent<engine::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    Tap({100, 100});
    EXPECT_EQ(clicks.count["Under"], 1);
    EXPECT_EQ(clicks.count["Over"], 0);
    // Blocking again but not interactable: the top screen swallows the click and does nothing.
    group.SetBlocksRaycasts(true);
    group.SetInteractable(false);
    Tap({100, 100});
    // Counts add up over the whole test: this 1 is still the first tap, so the second reached
    // neither button.
    EXPECT_EQ(clicks.count["Under"], 1);
    EXPECT_EQ(clicks.count["Over"], 0);
    group.SetInteractable(true);
    Tap({100, 100});
    EXPECT_EQ(clicks.count["Over"], 1);
}

TEST_F(PointerRouting, ReleaseOutsideThePressedButtonIsNoClick) {
    Add(uitest::CanvasJson("C", 0, {uitest::BoxJson("A", 0, 0, 200, 200, {kImage, kButton}),
                                    uitest::BoxJson("B", 400, 0, 200, 200, {kImage, kButton})}));
    // The press lands in A (x 0 to 200) and the release in B (x 400 to 600). A click needs both on
    // the same button, so neither gets one.
    engine.Input().PointerDown({100, 100});
    engine.StepVirtual();
    engine.Input().PointerMove({500, 100});
    engine.StepVirtual();
    engine.Input().PointerUp({500, 100});
    engine.StepVirtual();
    EXPECT_EQ(clicks.count["A"], 0);
    EXPECT_EQ(clicks.count["B"], 0);
}

TEST_F(PointerRouting, HiddenObjectsAndNonTargetsAreNotHit) {
    auto* c = Add(uitest::CanvasJson("C", 0, {uitest::BoxJson("Under", 0, 0, 500, 500, {kImage, kButton}),
                                              uitest::BoxJson("Inactive", 0, 0, 500, 500, {kImage, kButton}),
                                              uitest::BoxJson("Ghost", 0, 0, 500, 500,
                                                              {{{"type", "UiImage"}, {"m_raycastTarget", false}}})}));
    // Inactive and Ghost are later siblings than Under and cover the same area, so either would
    // take the tap if it could be hit.
    c->Find("Inactive")->SetActive(false);
    Tap({100, 100});
    EXPECT_EQ(clicks.count["Under"], 1);
    // The point lies outside the 500 x 500 boxes, and the canvas itself does not count as a hit.
    EXPECT_EQ(engine::PointerInputModule::Raycast(engine.ActiveScene(), {700, 700}), nullptr);
}

TEST_F(PointerRouting, SliderFollowsTheDragAndToggleFlips) {
    json slider = uitest::BoxJson("Slider", 100, 100, 800, 50,
                                  {kImage, {{"type", "UiSlider"}, {"m_minValue", 0}, {"m_maxValue", 10}}});
    json toggle = uitest::BoxJson("Toggle", 100, 300, 100, 100, {kImage, {{"type", "UiToggle"}}});
    auto* c = Add(uitest::CanvasJson("C", 0, {slider, toggle}));
    auto* s = c->Find("Slider")->GetComponent<engine::UiSlider>();
    std::vector<float> seen;
    s->OnValueChanged.Subscribe(*c, [&](float v) { seen.push_back(v); });
    // The slider spans x 100 to 900, so 300 gives (300 - 100) / 800 = 0.25 of the range 0 to 10,
    // which is 2.5; 700 gives 7.5.
    engine.Input().PointerDown({300, 120}); // a quarter along
    engine.StepVirtual();
    engine.Input().PointerMove({700, 120}); // three quarters
    engine.StepVirtual();
    engine.Input().PointerUp({700, 120});
    engine.StepVirtual();
    // The press already sets a value and the move sets another; releasing at the same place must
    // not report a third.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 2.5f);
    EXPECT_FLOAT_EQ(seen[1], 7.5f);

    auto* t = c->Find("Toggle")->GetComponent<engine::UiToggle>();
    Tap({150, 350});
    EXPECT_TRUE(t->IsOn());
    Tap({150, 350});
    EXPECT_FALSE(t->IsOn());
}
