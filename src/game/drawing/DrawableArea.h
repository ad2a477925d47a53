#pragma once
// The UI element over the screen area where drawing is allowed: it only tells
// the progress store whether the finger went down on it.
#include "engine/ui/Pointer.h"

class EventManager;
class DataManager;

class DrawableArea : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    EventManager* m_eventManager = nullptr;
    DataManager* m_data = nullptr;

    void Start() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void VisitFields(engine::FieldVisitor& v) override;
};
