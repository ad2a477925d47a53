/*
 * Puts words and a look on one UiText. The words come from the string table by m_localizeID or
 * from values the caller passes, the look from m_textConfig; Awake applies both once, and later
 * calls replace one or the other. Calls that touch the label check m_text first, so without a
 * label a new key or look is stored but nothing is shown. Showing plain values leaves m_localizeID
 * alone, so SetHeaderConfig can bring the localized text back.
 */
#include "game/ui/HeaderController.h"

#include <cmath>
#include <cstdio>

#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/ui/UiText.h"
#include "game/ui/FontMaterial.h"
#include "game/ui/LocalizationConfig.h"
#include "game/ui/TextVisualConfig.h"
#include "game/ui/UiRefs.h"
#include "sdk/Tallo.h"

DRAWFIX_REGISTER_COMPONENT(HeaderController);

namespace {

// "F0": no decimal places, midpoints away from zero, never a negative zero.
std::string FixedZero(double v) {
    double r = std::round(v);
    // Rounding -0.4 gives -0.0, which equals 0 and is replaced here; otherwise the text would read
    // "-0".
    if (r == 0) r = 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", r);
    return buffer;
}

} // namespace

std::string HeaderController::ToText(const Value& value) {
    if (auto* f = std::get_if<float>(&value)) return FixedZero(*f);
    if (auto* d = std::get_if<double>(&value)) return FixedZero(*d);
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    return std::get<std::string>(value);
}

HeaderController::Value HeaderController::CheckFloatValue(const Value& value) {
    if (std::holds_alternative<float>(value) || std::holds_alternative<double>(value)) return ToText(value);
    return value;
}

bool HeaderController::Visible() const {
    return m_text && m_text->IsActiveAndEnabled();
}

void HeaderController::SetVisible(bool visible) {
    if (m_text) m_text->SetEnabled(visible);
}

void HeaderController::SetHeaderConfig() {
    // A label without a key (a counter) keeps its authored text until code sets one.
    if (m_text && !m_localizeID.empty()) m_text->SetText(Tallo::getLocalizedString(m_localizeID));
}

// An empty font name keeps the label's present font, while a missing material is passed on as null
// and clears the outline and material name.
void HeaderController::SetVisualConfig() {
    if (!m_text || !m_textConfig) return;
    m_text->SetColor(m_textConfig->Color);
    if (!m_textConfig->TextFont.empty()) m_text->SetFont(m_textConfig->TextFont);
    FontMaterial::Apply(m_textConfig->TextMaterial.get(), *m_text);
}

void HeaderController::ChangeHeader(const std::string& id) {
    m_localizeID = id;
    SetHeaderConfig();
}

void HeaderController::ChangeVisual(std::shared_ptr<TextVisualConfig> visualConfig,
                                    LocalizationConfig* localization) {
    m_textConfig = std::move(visualConfig);
    SetVisualConfig();
    // The style must come after SetVisualConfig: it finds its replacement by the material name the
    // label carries, which the new look has just set.
    if (localization && m_text) localization->ApplyStyle(*m_text);
}

void HeaderController::SetOnlyValue(const Value& value) {
    if (m_text) m_text->SetText(ToText(value));
}

void HeaderController::SetProgressValue(const Value& value1, const Value& value2) {
    if (m_text) m_text->SetText(ToText(value1) + "/" + ToText(value2));
}

void HeaderController::SetTextFormat(std::vector<Value> values) {
    for (auto& v : values)
        v = CheckFloatValue(v);
    // The count is checked before copying because texts holds five strings. Slots without a value
    // stay empty and are still passed on: the values 3 and 2.6f give "3", "3" and three empty
    // strings.
    if (values.empty() || values.size() > 5) {
        engine::Log::Error("To much params");
        return;
    }
    std::string texts[5];
    for (size_t i = 0; i < values.size(); ++i)
        texts[i] = ToText(values[i]);
    if (m_text)
        m_text->SetText(
            Tallo::getLocalizedString(m_localizeID, texts[0], texts[1], texts[2], texts[3], texts[4]));
}

void HeaderController::Localize(LocalizationConfig* localization) {
    if (localization && m_text) localization->ApplyStyle(*m_text);
}

std::string HeaderController::Text() const {
    return m_text ? m_text->Text() : std::string();
}

void HeaderController::Awake() {
    SetHeaderConfig();
    SetVisualConfig();
}

void HeaderController::VisitFields(engine::FieldVisitor& v) {
    v.SetStore(&ProjectContext::Store());
    v("m_text", m_text, engine::OrOwn{})("m_textConfig", m_textConfig)("m_localizeID", m_localizeID);
}
