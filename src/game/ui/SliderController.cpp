/*
 * Passes calls through to the UiSlider on the same object and turns its signals into two events.
 * Awake must run first, as it finds the slider and subscribes to it; from then on value changes
 * raise DragMoved, and releasing the pointer can raise DragEnded. Without a slider the getters
 * give 0 or false and the setters do nothing.
 */
#include "game/ui/SliderController.h"

#include "engine/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(SliderController);

float SliderController::MinValue() const {
    return slider ? slider->MinValue() : 0.f;
}
void SliderController::SetMinValue(float v) {
    if (slider) slider->SetMinValue(v);
}
float SliderController::MaxValue() const {
    return slider ? slider->MaxValue() : 0.f;
}
void SliderController::SetMaxValue(float v) {
    if (slider) slider->SetMaxValue(v);
}
float SliderController::Value() const {
    return slider ? slider->Value() : 0.f;
}
void SliderController::SetValue(float v) {
    if (slider) slider->SetValue(v);
}
bool SliderController::Active() const {
    return slider && slider->Interactable();
}
void SliderController::SetActive(bool on) {
    if (slider) slider->SetInteractable(on);
}

void SliderController::OnPointerUp(const engine::PointerEvent& e) {
    auto* rect = engine::RectTransform::Of(Object());
    if (!slider || !rect) return;
    // Over the slider, or past one of its ends along it (the drag has put the value at that end).
    const auto local = Object().InverseTransformPoint(e.position);
    const auto bounds = rect->LocalRect();
    // Only y is tested, in the slider's local space, so a rotated or scaled slider works too. With
    // bounds from -10 to 10, a release at y = 15 raises no DragEnded, while one far to the side at
    // y = 5 does.
    if (local.y < bounds.y || local.y > bounds.y + bounds.height) return;
    DragEnded.Raise(slider->Value());
}

void SliderController::Awake() {
    slider = Object().GetComponent<engine::UiSlider>();
    if (slider) slider->OnValueChanged.Subscribe(this, &SliderController::OnValueChanged);
}

} // namespace UI
