#pragma once
// The game's text label: a localized text by key, values formatted into it, and
// a text look (colour, font, font material). Every screen, button and counter
// shows its words through one of these.
//
// Template fields: "m_text" ("@path" of a UiText; default: the one on this
// object), "m_textConfig" (TextVisualConfig asset path), "m_localizeID" (string
// key).
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {
class UiText;
}
class LocalizationConfig;
class TextVisualConfig;

class HeaderController : public engine::Component {
public:
    // A value put into a label: floats print without decimals, the rest as they are.
    using Value = std::variant<int, float, double, std::string>;

    engine::UiText* m_text = nullptr;
    std::shared_ptr<TextVisualConfig> m_textConfig;
    std::string m_localizeID;

    bool Visible() const;
    void SetVisible(bool visible);

    void SetHeaderConfig();
    void SetVisualConfig();
    void ChangeHeader(const std::string& id);
    void ChangeVisual(std::shared_ptr<TextVisualConfig> visualConfig, LocalizationConfig* localization);
    static Value CheckFloatValue(const Value& value);
    void SetOnlyValue(const Value& value);
    void SetProgressValue(const Value& value1, const Value& value2);
    // One to five values into the localized text; any other count is refused.
    void SetTextFormat(std::vector<Value> values);
    void Localize(LocalizationConfig* localization);

    // The text as shown.
    std::string Text() const;

    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

    // The text of a value: floats with no decimal places, others unchanged.
    static std::string ToText(const Value& value);
};
