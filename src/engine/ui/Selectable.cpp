/*
 * Keeps the pressed and interactable state of UI elements, shows it as a tint, and turns pointer
 * events into button clicks, toggle flips and slider values. Handlers check IsInteractable
 * themselves, since events are delivered to blocked elements too. Toggle and slider changes update
 * the stored value and the visuals before raising their event, so listeners see the finished
 * state. Awake brings the visuals in line with loaded fields without raising those events.
 */
#include "engine/ui/Selectable.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Renderer.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(UiButton);
DRAWFIX_REGISTER_COMPONENT(UiToggle);
DRAWFIX_REGISTER_COMPONENT(UiSlider);

// ---- Selectable ----

void Selectable::SetInteractable(bool on) {
    m_interactable = on;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return m_interactable && IsActiveAndEnabled() && GroupStateOf(Object()).interactable;
}

void Selectable::Awake() {
    // A graphic already set by a field or a setter wins over the one on this object.
    if (!m_targetGraphic) m_targetGraphic = Object().GetComponent<Graphic>();
    ApplyTint();
}

void Selectable::OnDisable() {
    // ForEachHandler skips disabled components, so the release may not arrive here; without this
    // reset the element could come back still pressed.
    m_pressed = false;
    ApplyTint();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    // A press that starts while the element is blocked is not remembered, so it does not show as
    // pressed if the element is unblocked before the release.
    m_pressed = IsInteractable();
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEvent&) {
    m_pressed = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (!m_colorTint || !m_targetGraphic) return;
    // Unlike IsInteractable this leaves out the active state, so disabling the component does not
    // by itself give the disabled colour. LateUpdate repeats the call, which picks up changes in
    // the groups above.
    bool interactable = m_interactable && GroupStateOf(Object()).interactable;
    m_targetGraphic->SetStateTint(!interactable ? m_disabledColor : m_pressed ? m_pressedColor : Color::White());
}

void Selectable::VisitFields(FieldVisitor& v) {
    v("m_interactable", m_interactable)("m_targetGraphic", m_targetGraphic);
    // Any string other than "none" turns the tint on; a missing or non-string value keeps the
    // current setting.
    if (const Json* t = v.Custom("m_transition"); t && t->is_string()) m_colorTint = t->get<std::string>() != "none";
    v("m_pressedColor", m_pressedColor)("m_disabledColor", m_disabledColor);
}

// ---- UiButton ----

void UiButton::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) OnClick.Raise();
}

// ---- UiToggle ----

void UiToggle::Awake() {
    Selectable::Awake();
    UpdateGraphic();
}

void UiToggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    UpdateGraphic();
}

void UiToggle::SetIsOn(bool on) {
    // Setting the same state again raises nothing, which also ends the loop when a listener sets
    // the value it was just given.
    if (m_isOn == on) return;
    SetIsOnWithoutNotify(on);
    OnValueChanged.Raise(on);
}

void UiToggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!m_isOn);
}

void UiToggle::UpdateGraphic() {
    if (m_graphic) m_graphic->SetEnabled(m_isOn);
}

void UiToggle::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v("m_isOn", m_isOn)("m_graphic", m_graphic);
}

// ---- UiSlider ----

float UiSlider::Constrain(float v) const {
    // Sorting the ends lets a slider run backwards, with a minimum above its maximum. For 0 to 10
    // in whole numbers, 12 becomes 10 and 7.6 becomes 8.
    float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
    v = v < lo ? lo : (v > hi ? hi : v);
    return m_wholeNumbers ? std::round(v) : v;
}

void UiSlider::Set(float v, bool notify) {
    float next = Constrain(v);
    bool changed = next != m_value;
    m_value = next;
    // Runs even when the value is unchanged, because a new minimum or maximum moves the fill and
    // handle: 5 sits at 0.5 of 0 to 10 but at 0.25 of 0 to 20.
    UpdateVisuals();
    if (changed && notify) OnValueChanged.Raise(m_value);
}

void UiSlider::SetValue(float v) { Set(v, true); }
void UiSlider::SetValueWithoutNotify(float v) { Set(v, false); }

void UiSlider::SetMinValue(float v) {
    m_minValue = v;
    Set(m_value, true);
}

void UiSlider::SetMaxValue(float v) {
    m_maxValue = v;
    Set(m_value, true);
}

void UiSlider::SetWholeNumbers(bool on) {
    m_wholeNumbers = on;
    Set(m_value, true);
}

float UiSlider::NormalizedValue() const {
    // Equal ends leave no span to divide by, so the slider then shows as empty.
    return m_maxValue != m_minValue ? InverseLerp(m_minValue, m_maxValue, m_value) : 0.f;
}

void UiSlider::SetFromPointer(Vec2 screen) {
    if (!IsInteractable()) return;
    auto& rt = RectTransform::Ensure(Object());
    engine::Rect r = rt.LocalRect();
    Vec2 local = Object().InverseTransformPoint(screen);
    // For a rectangle 200 wide with x at -100, a pointer at local x -50 gives t = 0.25, so 2.5 on
    // a range of 0 to 10, or 3 in whole numbers. Dragging past an edge holds the value at that
    // end.
    float t = r.width > 0 ? Clamp01((local.x - r.x) / r.width) : 0.f;
    SetValue(LerpUnclamped(m_minValue, m_maxValue, t));
}

void UiSlider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}

void UiSlider::OnDrag(const PointerEvent& e) { SetFromPointer(e.position); }

void UiSlider::UpdateVisuals() {
    float t = NormalizedValue();
    if (m_fillRect) m_fillRect->SetAnchors({0, 0}, {t, 1});
    // Both horizontal anchors sit at t, so the handle's width comes from its size delta alone,
    // while the fill stretches from 0 to t.
    if (m_handleRect) m_handleRect->SetAnchors({t, 0}, {t, 1});
}

void UiSlider::Awake() {
    Selectable::Awake();
    m_value = Constrain(m_value);
    UpdateVisuals();
}

void UiSlider::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v("m_minValue", m_minValue)("m_maxValue", m_maxValue)("m_value", m_value);
    v("m_wholeNumbers", m_wholeNumbers);
    // The rect transforms may be implied by graphics that add them later; add them now.
    SceneObject* fill = nullptr;
    SceneObject* handle = nullptr;
    v("m_fillRect", fill)("m_handleRect", handle);
    // When the field yields no object, the rect transform set earlier stays in use.
    if (fill) m_fillRect = &RectTransform::Ensure(*fill);
    if (handle) m_handleRect = &RectTransform::Ensure(*handle);
}

} // namespace engine
