/*
 * Turns presses on this element into the OnDrawableArea flag, which Drawable::Update requires,
 * together with a held finger, before it stamps anything.
 */
#include "game/drawing/DrawableArea.h"

#include "engine/Camera.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"

DRAWFIX_REGISTER_COMPONENT(DrawableArea);

void DrawableArea::Start() {
    if (auto* canvas = engine::Canvas::Of(Object())) canvas->SetWorldCamera(engine::Camera::Main());
}

void DrawableArea::OnPointerDown(const engine::PointerEvent&) {
    // Stays true while the finger moves, until the release below clears it.
    if (m_data) m_data->OnDrawableArea = true;
}

void DrawableArea::OnPointerUp(const engine::PointerEvent&) {
    if (m_data) m_data->OnDrawableArea = false;
}

void DrawableArea::VisitFields(engine::FieldVisitor& v) {
    m_eventManager = v.Resolve<EventManager>();
    m_data = v.Resolve<DataManager>();
}
