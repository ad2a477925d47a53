#pragma once
// A trail behind a moving object: points laid down as it moves, each living
// `time` seconds of game time, drawn as a triangle strip whose width and colour
// run from the head (the object, start values) to the tail (end values), with
// round caps. The head always sits at the object's current position. A time of
// 0 or less keeps every point until Clear. Marked points are drawn in the mark
// colour instead (to single out part of a line).
//
// Template fields: "m_time", "m_startWidth", "m_endWidth" (world units),
// "m_startColor", "m_endColor", "m_minVertexDistance", "m_capVertices",
// "m_emitting", "m_sortingOrder".
#include <deque>
#include <functional>

#include "engine/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    float Time() const { return m_time; }
    void SetTime(float seconds) { m_time = seconds; }
    float StartWidth() const { return m_startWidth; }
    float EndWidth() const { return m_endWidth; }
    void SetWidth(float start, float end) {
        m_startWidth = start;
        m_endWidth = end;
    }
    Color StartColor() const { return m_startColor; }
    Color EndColor() const { return m_endColor; }
    void SetColors(Color start, Color end) {
        m_startColor = start;
        m_endColor = end;
    }
    float MinVertexDistance() const { return m_minVertexDistance; }
    void SetMinVertexDistance(float d) { m_minVertexDistance = d; }
    bool Emitting() const { return m_emitting; }
    void SetEmitting(bool on) { m_emitting = on; }

    // Removes every point; the next frame starts a new trail at the object.
    void Clear();
    // Laid-down points, oldest first, world units (the head is not among them).
    int PositionCount() const { return static_cast<int>(m_points.size()); }
    Vec2 GetPosition(int index) const { return m_points[index].position; }
    void AddPosition(Vec2 world);
    // Moves every laid-down point (a shake of the whole line).
    void Translate(Vec2 delta);
    // Marks the points for which the predicate holds; an empty predicate unmarks all.
    void MarkPoints(const std::function<bool(Vec2)>& marked, Color color);
    int MarkedCount() const;
    Color MarkColor() const { return m_markColor; }
    void SetMarkColor(Color color) { m_markColor = color; }

    void OnEnable() override;
    void LateUpdate() override;
    void AppendMeshes(const RenderView& view, std::vector<Mesh>& out) const override;
    void VisitFields(FieldVisitor& fields) override;

private:
    struct Point {
        Vec2 position;
        double born;
        bool marked = false;
    };
    void DropExpired(double now);

    std::deque<Point> m_points;
    float m_time = 0.5f;
    float m_startWidth = 0.2f;
    float m_endWidth = 0.2f;
    Color m_startColor = Color::White();
    Color m_endColor = Color::White();
    float m_minVertexDistance = 0.05f;
    int m_capVertices = 8;
    bool m_emitting = true;
    Color m_markColor = Color::White();
};

} // namespace engine
