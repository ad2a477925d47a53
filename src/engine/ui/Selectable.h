#pragma once
// Interactive UI elements. A selectable is interactable when its own flag and
// every canvas group above it allow it; it tints its target graphic while
// pressed or not interactable. Clicks reach a non-interactable element (it still
// stops them) but it does nothing with them.
//
// Selectable fields: "m_interactable", "m_targetGraphic" ("@path"; default: the
// graphic on the same object), "m_transition" ("colorTint" | "none"),
// "m_pressedColor", "m_disabledColor".
// UiToggle: "m_isOn", "m_graphic" ("@path", shown while on).
// UiSlider: "m_minValue", "m_maxValue", "m_value", "m_wholeNumbers",
// "m_fillRect", "m_handleRect" ("@path" of rect transforms).
#include "engine/Event.h"
#include "engine/ui/Pointer.h"

namespace engine {

class Graphic;
class RectTransform;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    // Own flag, the groups above, and active in the scene.
    bool IsInteractable() const;
    Graphic* TargetGraphic() const { return m_targetGraphic; }
    void SetTargetGraphic(Graphic* g) { m_targetGraphic = g; }
    bool IsPressed() const { return m_pressed; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }
    void VisitFields(FieldVisitor& fields) override;

protected:
    void ApplyTint();

private:
    bool m_interactable = true;
    bool m_pressed = false;
    bool m_colorTint = true;
    Graphic* m_targetGraphic = nullptr;
    Color m_pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color m_disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class UiButton : public Selectable, public IPointerClickHandler {
public:
    Event<> OnClick;
    void OnPointerClick(const PointerEvent& e) override;
};

class UiToggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> OnValueChanged;
    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEvent& e) override;
    void Awake() override;
    void VisitFields(FieldVisitor& fields) override;

private:
    void UpdateGraphic();
    bool m_isOn = false;
    Graphic* m_graphic = nullptr;
};

class UiSlider : public Selectable, public IDragHandler {
public:
    Event<float> OnValueChanged;
    float MinValue() const { return m_minValue; }
    float MaxValue() const { return m_maxValue; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool on);
    float Value() const { return m_value; }
    // Clamped (and rounded for whole numbers); raises OnValueChanged when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void Awake() override;
    void VisitFields(FieldVisitor& fields) override;

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();

    float m_minValue = 0;
    float m_maxValue = 1;
    float m_value = 0;
    bool m_wholeNumbers = false;
    RectTransform* m_fillRect = nullptr;
    RectTransform* m_handleRect = nullptr;
};

} // namespace engine
