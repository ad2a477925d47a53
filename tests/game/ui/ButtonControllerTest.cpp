/*
 * Checks when a button can be seen, when it takes clicks, and how its sound, label and animator
 * follow. Buttons are built from JSON under a canvas, with a fade effect unless a test asks for
 * none, and counters subscribed to the click and sound events record what gets out. Visible and
 * Active are separate: a button being shown is visible before it is active, and one being hidden
 * loses its clicks before it leaves. The frame counts rest on the show and hide times the fixture
 * writes before a button is made.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/Animator.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TransitionEffect.h"
#include "engine/ui/UiText.h"
#include "game/ui/ButtonController.h"
#include "game/ui/HeaderController.h"
#include "game/ui/TextVisualConfig.h"

using uiworld::json;

namespace {

struct Buttons : ::testing::Test, uiworld::World {
    int sounds = 0, clicks = 0;
    engine::Trackable owner;

    Buttons() {
        // Showing takes 0.2 s and hiding 0.1 s, or 6 and 3 frames of 1/30 s; the frame counts in
        // the tests leave some room beyond these.
        Write("config/ButtonConfig.json", R"({"TimeButtonShow": 0.2, "TimeButtonHide": 0.1})");
        events.UIClickSound.Subscribe(owner, [this] { ++sounds; });
    }
    // A button under a canvas; with an effect on its own object unless withEffect is false.
    ButtonController* Button(json fields = json::object(), bool withEffect = true) {
        fields["type"] = "ButtonController";
        // "@Button" points back at the object that carries the controller, where the effect is
        // added below.
        if (withEffect) fields["m_buttonEffects"] = {"@Button"};
        json components = {{{"type", "RectTransform"}}, {{"type", "UiImage"}}, {{"type", "UiButton"}}};
        if (withEffect) components.push_back({{"type", "TransitionEffect"}, {"m_mode", "fade"}});
        components.push_back(fields);
        json button = {
            {"name", "Button"}, {"components", components}, {"children", {uiworld::LabelJson("Label")}}};
        json canvas = {{"name", "Canvas"},
                       {"components", {{{"type", "Canvas"}}, {{"type", "RectTransform"}}}},
                       {"children", {button}}};
        auto* b = Make(canvas)->Find("Button")->GetComponent<ButtonController>();
        b->OnClicked.Subscribe(owner, [this] { ++clicks; });
        return b;
    }
    // Needs a button made with its effect, as at(0) has no entry to return otherwise.
    static engine::TransitionEffect* Effect(ButtonController& b) { return b.m_buttonEffects.at(0); }
};

} // namespace

TEST_F(Buttons, StartWithTheirEffectsAtZero) {
    auto* b = Button();
    EXPECT_EQ(Effect(*b)->EffectFactor(), 0.f);
}

TEST_F(Buttons, AShownButtonIsVisibleAtOnceButTakesClicksOnlyOnceItHasAppeared) {
    auto* b = Button();
    b->ShowHideButtonInstant(false);
    engine.StepVirtual();
    b->ShowHideButton(true);
    EXPECT_TRUE(b->Visible());
    EXPECT_FALSE(b->Active());
    engine.RunFrames(3); // 0.1 s of 0.2
    EXPECT_FALSE(b->Active());
    // Eight frames in all, 0.267 s, so the 0.2 s show is complete.
    engine.RunFrames(5);
    EXPECT_EQ(Effect(*b)->EffectFactor(), 1.f);
    EXPECT_TRUE(b->Active());
}

TEST_F(Buttons, AHiddenButtonStopsTakingClicksAtOnceAndLeavesWhenItHasDisappeared) {
    auto* b = Button();
    b->ShowHideButtonInstant(true);
    b->ShowHideButton(false);
    EXPECT_FALSE(b->Active());
    EXPECT_TRUE(b->Visible());
    // Six frames are 0.2 s, twice the hide time.
    engine.RunFrames(6);
    EXPECT_FALSE(b->Visible());
}

TEST_F(Buttons, WithNoEffectsTheChangeLandsAtTheFirstCheck) {
    auto* b = Button({}, false);
    b->ShowHideButtonInstant(false);
    b->ShowHideButton(true);
    // No frame has been stepped: with an empty effect list both the show and the hide below must
    // finish within the call.
    EXPECT_TRUE(b->Active()); // nothing to wait for
    b->ShowHideButton(false);
    EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(b->Active());
}

TEST_F(Buttons, HidingAButtonWhoseEffectsAreAtZeroDoesNotReplayTheHide) {
    auto* b = Button();
    EXPECT_EQ(Effect(*b)->EffectFactor(), 0.f);
    b->ShowHideButton(false);
    // A hide played from the start would flash the button up before fading it, so the effect must
    // not run. The button still has to end up not visible.
    EXPECT_FALSE(Effect(*b)->IsPlaying());
    engine.StepVirtual();
    EXPECT_EQ(Effect(*b)->EffectFactor(), 0.f);
    EXPECT_FALSE(b->Visible());
}

TEST_F(Buttons, AClickHideButtonTakesOneClickAsksForTheSoundAndDisappears) {
    auto* b = Button({{"m_isClickHide", true}});
    b->ShowHideButtonInstant(true);
    // Raising the event directly skips the pointer input, so what is tested is the controller's
    // own answer: the sound, its OnClicked and the hide.
    b->m_button->OnClick.Raise(); // the standard button delivers it only while interactable
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->Active());
    EXPECT_TRUE(Effect(*b)->IsPlaying());
    // A tap now reaches a button that is no longer interactable: nothing is delivered.
    engine.Input().PointerDown({10, 10});
    engine.StepVirtual();
    engine.Input().PointerUp({10, 10});
    engine.StepVirtual();
    EXPECT_EQ(clicks, 1);
    // With the two frames of the tap this makes seven, 0.233 s, past the 0.1 s hide.
    engine.RunFrames(5);
    EXPECT_FALSE(b->Visible());
}

TEST_F(Buttons, AButtonWithoutClickSoundDoesNotTakeTheEventBus) {
    auto* b = Button({{"m_clickSound", false}});
    EXPECT_EQ(b->m_eventManager, nullptr);
    // The click still reaches OnClicked; only the sound request, which needs the event bus, is
    // left out.
    b->Click();
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, TheLabelLookFollowsTheInteractivity) {
    Write("config/text/On.json", R"({"Color": [0, 1, 0, 1], "TextFont": "Bold"})");
    Write("config/text/Off.json", R"({"Color": [0.5, 0.5, 0.5, 1], "TextFont": "Regular"})");
    // Both looks are written before the button that names them is made. The second path starts
    // with a slash and must still find the file written without one.
    auto* b = Button({{"m_buttonText", "@Button/Label"},
                      {"m_overrideActiveVisual", "config/text/On.json"},
                      {"m_overrideInactiveVisual", "/config/text/Off.json"}});
    auto* text = b->m_buttonText->m_text;
    b->SetActive(true);
    EXPECT_EQ(text->GetColor(), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(text->Font(), "Bold");
    b->SetActive(false);
    EXPECT_EQ(text->GetColor(), engine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(text->Font(), "Regular");
}

TEST_F(Buttons, OnOffStateDrivesIsDisable) {
    auto* b = Button();
    b->SetOnOffState(true); // no animator: nothing happens
    auto& animator = b->Object().AddComponent<engine::Animator>();
    animator.AddBool("IsDisable", false);
    // The animator is added after the button was built, so the field is set by hand. The parameter
    // is inverted: state on means IsDisable false.
    b->m_buttonAnimator = &animator;
    b->SetOnOffState(false);
    EXPECT_TRUE(animator.GetBool("IsDisable"));
    b->SetOnOffState(true);
    EXPECT_FALSE(animator.GetBool("IsDisable"));
}
