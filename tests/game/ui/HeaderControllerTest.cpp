/*
 * Checks how a label turns a string key, a list of values and a visual config into what its UiText
 * shows. The fixture writes a small string table, a text config and the font material it refers
 * to, and most tests then build a label from inline JSON, call the controller and read the result
 * back from the text component. The last test goes past the controller and applies a HeaderConfig
 * straight to the text.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/ui/UiText.h"
#include "game/ui/HeaderConfig.h"
#include "game/ui/HeaderController.h"
#include "game/ui/TextVisualConfig.h"

using uiworld::json;

namespace {

struct Labels : ::testing::Test, uiworld::World {
    Labels() {
        // "five" has as many placeholders as SetTextFormat takes values, so a shorter list shows
        // which of them were padded.
        Write("strings/en.json",
              R"({"title": "Level {0}", "five": "{0}|{1}|{2}|{3}|{4}", "plain": "Hello"})");
        Write("config/text/Gold.json", R"({"Color": [1, 0.8, 0, 1], "TextFont": "Bold",
                                           "TextMaterial": "config/fonts/Outline.json"})");
        Write("config/fonts/Outline.json",
              R"({"m_name": "Outline", "m_outlineWidth": 3, "m_outlineColor": [0, 0, 0, 1]})");
    }
    HeaderController* Label(json header = json::object(), json text = json::object()) {
        return MakeWith<HeaderController>(uiworld::LabelJson("Label", std::move(header), std::move(text)));
    }
};

} // namespace

TEST_F(Labels, TakeTheirTextByKeyAndTheirLookWhenCreated) {
    auto* label = Label({{"m_localizeID", "plain"}, {"m_textConfig", "config/text/Gold.json"}});
    EXPECT_EQ(label->Text(), "Hello");
    EXPECT_EQ(label->m_text->GetColor(), engine::Color(1, 0.8f, 0, 1));
    EXPECT_EQ(label->m_text->Font(), "Bold");
    EXPECT_EQ(label->m_text->FontMaterial(), "Outline");
    EXPECT_EQ(label->m_text->OutlineWidth(), 3.f);
}

TEST_F(Labels, ALabelWithoutAKeyKeepsItsAuthoredText) {
    // The {} arrives as a null json, which becomes an object once LabelJson sets its type.
    auto* label = Label({}, {{"m_text", "0"}});
    EXPECT_EQ(label->Text(), "0");
    EXPECT_FALSE(engine::Log::Contains("is missing"));
}

TEST_F(Labels, ValuesPrintFloatsWithoutDecimals) {
    auto* label = Label();
    struct Case {
        HeaderController::Value a, b;
        std::string progress;
    };
    // 2.6 rounds to 3 while the int 10 prints as it is, and -0.4 rounds to 0 without a minus sign.
    const std::vector<Case> cases = {
        {2.6f, 10, "3/10"},
        {2.5f, 3.0, "3/3"}, // midpoints away from zero
        {-0.4f, std::string("x"), "0/x"},
        {1234.49f, 7, "1234/7"},
    };
    for (const auto& c : cases) {
        label->SetProgressValue(c.a, c.b);
        EXPECT_EQ(label->Text(), c.progress);
    }
    label->SetOnlyValue(7);
    EXPECT_EQ(label->Text(), "7");
    // Truncation would give 99 here; the midpoint goes up to 100.
    label->SetOnlyValue(99.5f);
    EXPECT_EQ(label->Text(), "100");
}

TEST_F(Labels, FormatTakesOneToFiveValuesAndPadsTheRestWithEmptyOnes) {
    auto* label = Label({{"m_localizeID", "five"}});
    label->SetTextFormat({std::string("a"), 2.4f});
    EXPECT_EQ(label->Text(), "a|2|||");
    label->SetTextFormat({1, 2, 3, 4, 5});
    EXPECT_EQ(label->Text(), "1|2|3|4|5");
    // The counts on either side of the range 1 to 5. Clearing the log on each pass keeps the count
    // at one message, and a refused call leaves the previous text standing.
    for (size_t count : {0u, 6u}) {
        engine::Log::Clear();
        label->SetTextFormat(std::vector<HeaderController::Value>(count, 9));
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error, "To much params"), 1u) << count;
        EXPECT_EQ(label->Text(), "1|2|3|4|5") << count;
    }
}

TEST_F(Labels, ChangeHeaderAndChangeVisualTakeEffectAtOnce) {
    auto* label = Label({{"m_localizeID", "plain"}});
    label->ChangeHeader("title");
    EXPECT_EQ(label->Text(), "Level "); // no value yet
    label->SetTextFormat({12});
    EXPECT_EQ(label->Text(), "Level 12");
    label->ChangeVisual(ProjectContext::Store().Get<TextVisualConfig>("config/text/Gold.json"), nullptr);
    EXPECT_EQ(label->m_text->Font(), "Bold");
    label->SetVisible(false);
    EXPECT_FALSE(label->Visible());
    label->SetVisible(true);
    EXPECT_TRUE(label->Visible());
}

TEST_F(Labels, HeaderConfigFormatsItsTemplate) {
    auto* label = Label({}, {{"m_text", "before"}});
    // With no template set, both calls must leave the text alone rather than blank it.
    HeaderConfig empty;
    empty.ApplyText(*label->m_text);
    empty.TryApplyParameter(*label->m_text, {1});
    EXPECT_EQ(label->Text(), "before");

    HeaderConfig config;
    config.Text = "{1} of {0} {{ok}}";
    config.TryApplyParameter(*label->m_text, {10, 2.7f});
    EXPECT_EQ(label->Text(), "3 of 10 {ok}");
    config.TryApplyParameter(*label->m_text, {10}); // {1} has no value: kept as it was
    EXPECT_EQ(label->Text(), "3 of 10 {ok}");
    // ApplyText writes the template unformatted, so its placeholders and doubled braces appear as
    // they are.
    config.ApplyText(*label->m_text);
    EXPECT_EQ(label->Text(), config.Text);
}
