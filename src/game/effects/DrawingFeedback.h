#pragma once
// Turns the player's drawing into the pen's sound and touch events: the pen
// sound starts when a stroke starts, follows the pen's speed (0 still, 1 at full
// speed) and stops when the stroke ends; every m_vibroDistance world units of
// stroke the current mode's OnDrawing fires (a light haptic tick).
#include "engine/Math.h"
#include "engine/SceneObject.h"

class EventManager;
class DataManager;

class DrawingFeedback : public engine::Component {
public:
    EventManager* m_events = nullptr;
    DataManager* m_data = nullptr;
    float m_fullVolumeSpeed = 12; // world units per second for a pen sound at full volume
    float m_vibroDistance = 2;    // world units of stroke between two drawing ticks

    bool Drawing() const { return m_wasDrawing; }
    void Update() override;

private:
    bool IsDrawingNow() const;
    engine::Vec2 PenInWorld() const;
    bool m_wasDrawing = false;
    engine::Vec2 m_lastPen{};
    float m_travel = 0;
};
