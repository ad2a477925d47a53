/*
 * Polls the input on each update and compares it with the state kept in m_wasDrawing, to turn a
 * held pen into start, change and stop events. While a stroke lasts, the distance from the last
 * pen point drives both the sound level and the travelled length that fires the drawing tick.
 */
#include "game/effects/DrawingFeedback.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"

bool DrawingFeedback::IsDrawingNow() const {
    // The same conditions under which the canvas stamps the brush.
    return m_data && m_data->IsDrawing && m_data->CanDraw() && m_data->OnDrawableArea &&
           engine::Engine::Get().Input().Held();
}

engine::Vec2 DrawingFeedback::PenInWorld() const {
    auto screen = engine::Engine::Get().Input().Position();
    auto* camera = engine::Camera::Main();
    return camera ? camera->ScreenToWorld(screen) : screen;
}

void DrawingFeedback::Update() {
    if (!m_events) return;
    bool drawing = IsDrawingNow();
    if (drawing && !m_wasDrawing) {
        m_wasDrawing = true;
        // The stroke begins at its own first point, so the jump from the end of the previous
        // stroke counts neither as speed nor as travel.
        m_lastPen = PenInWorld();
        m_travel = 0;
        m_events->DrawingSoundStart.Raise();
        return;
    }
    if (!drawing) {
        if (m_wasDrawing) {
            m_wasDrawing = false;
            m_events->DrawingSoundStop.Raise();
        }
        return;
    }
    engine::Vec2 pen = PenInWorld();
    float moved = engine::Vec2::Distance(pen, m_lastPen);
    m_lastPen = pen;
    float dt = engine::Engine::Get().Time().UnscaledDeltaTime();
    // At a full speed of 12, a pen that moved 0.1 units in 1/60 s gives 6 / 12 = 0.5. The checks
    // keep both divisions away from zero.
    if (dt > 0 && m_fullVolumeSpeed > 0) m_events->DrawingSoundChanged.Raise(engine::Clamp01(moved / dt / m_fullVolumeSpeed));
    m_travel += moved;
    if (m_vibroDistance > 0 && m_travel >= m_vibroDistance) {
        // The excess is dropped: with a distance of 2, a travel of 2.3 restarts at 0, so an update
        // fires at most one tick.
        m_travel = 0;
        if (m_events->CurrentGameEvents) m_events->CurrentGameEvents->OnDrawing.Raise();
    }
}
