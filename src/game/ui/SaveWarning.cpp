/*
 * Shows or hides a text line to match whether the preference store reports failing saves. Awake
 * builds the label hidden, and LateUpdate polls the store each frame, switching the line only when
 * the state differs. While the line is up, its size is worked out anew each frame, so it follows
 * changes of screen size and canvas scale.
 */
#include "game/ui/SaveWarning.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/OverlayLabel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"
#include "sdk/Tallo.h"

DRAWFIX_REGISTER_COMPONENT(SaveWarning);

void SaveWarning::Awake() {
    m_label = engine::CreateOverlayLabel(
        Object(), "Save Warning", OverlayOrder, {{"m_anchorMin", {0, 0}}, {"m_anchorMax", {1, 0}}, {"m_pivot", {0.5, 0}}},
        {{"m_text", ""},
         {"m_color", {0.85, 0.05, 0.05, 1}},
         {"m_align", "center"},
         {"m_verticalAlign", "bottom"},
         {"m_wrap", true}});
    // The label's parent is what gets switched on and off. If there is none, m_root stays null and
    // both LateUpdate and Showing treat the warning as absent.
    m_root = m_label ? m_label->Object().Parent() : nullptr;
    if (!m_root) return;
    m_root->SetActive(false);
}

bool SaveWarning::Showing() const { return m_root && m_root->ActiveSelf(); }

void SaveWarning::LateUpdate() {
    if (!m_root || !m_label) return;
    const bool failing = engine::PrefStore::Current().SavesFailing();
    if (failing != m_root->ActiveSelf()) {
        // Taken when shown: the language may have changed since the last time.
        if (failing) m_label->SetText(Tallo::getLocalizedString(MessageKey));
        m_root->SetActive(failing);
    }
    if (!failing) return;
    auto* canvas = engine::Canvas::Of(m_label->Object());
    const float scale = canvas ? canvas->ScaleFactor() : 1.f;
    const engine::Vec2 screen = engine::Engine::Get().GetPlatform().ScreenSize();
    // Two lines of 2.5 % of the screen height each, in screen pixels.
    const float line = static_cast<float>(static_cast<int>(screen.y) * 25 / 1000) / scale;
    // At a screen height of 1920 and a scale of 2, line is 48 / 2 = 24. The label is then 24 units
    // narrower than its anchored span and 52.8 high, a little more than two lines.
    if (auto* rect = engine::RectTransform::Of(m_label->Object())) rect->SetSizeDelta({-line, 2.2f * line});
    m_label->SetFontSize(line);
}
