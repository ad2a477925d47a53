#pragma once
// A thin wrapper around the standard slider that reports dragging and the end of
// a drag (the debug panel's level selector).
#include "engine/Event.h"
#include "engine/SceneObject.h"
#include "engine/ui/Pointer.h"

namespace engine {
class UiSlider;
}

namespace UI {

class SliderController : public engine::Component, public engine::IPointerUpHandler {
public:
    engine::Event<float> DragMoved;
    engine::Event<float> DragEnded;
    engine::UiSlider* slider = nullptr;

    float MinValue() const;
    void SetMinValue(float v);
    float MaxValue() const;
    void SetMaxValue(float v);
    float Value() const;
    void SetValue(float v);
    bool Active() const;
    void SetActive(bool on);
    bool Visible() const { return IsActiveAndEnabled(); }
    void SetVisible(bool visible) { Object().SetActive(visible); }

    void OnPointerUp(const engine::PointerEvent& e) override;
    void Awake() override;

private:
    void OnValueChanged(float value) { DragMoved.Raise(value); }
};

} // namespace UI
