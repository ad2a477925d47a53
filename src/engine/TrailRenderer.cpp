/*
 * Records where an object has been and turns that path into a triangle mesh. LateUpdate retires
 * old points and then lays new ones at the back of a queue, so the front is the oldest.
 * AppendMeshes reads the queue backwards, from the object to the tail, in screen pixels, and
 * builds the strip followed by its two caps. Marks travel with the stored points and affect colour
 * alone.
 */
#include "engine/TrailRenderer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(TrailRenderer);

namespace {

Color LerpColor(Color a, Color b, float t) {
    return {LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t), LerpUnclamped(a.b, b.b, t),
            LerpUnclamped(a.a, b.a, t)};
}

Vec2 Perp(Vec2 v) { return {-v.y, v.x}; }

// Vectors too short to have a reliable direction become zero, which callers can add or test
// without dividing by zero.
Vec2 Normalized(Vec2 v) {
    float len = v.Length();
    return len > 1e-6f ? v / len : Vec2{0, 0};
}

// A half disc of radius r at p facing direction dir (unit), as a fan.
void AddCap(Mesh& mesh, Vec2 p, Vec2 dir, float r, Color32 color, int segments) {
    if (segments <= 0 || r <= 0) return;
    Vec2 side = Perp(dir);
    Vertex centre{p, color, {0.5f, 0.5f}};
    Vec2 prev = p + side * r;
    // The angle sweeps from 0 to pi, so the rim starts at +side, passes through dir and ends at
    // -side. With 8 segments each step is 22.5 degrees, and i = 4 gives p + dir * r.
    for (int i = 1; i <= segments; ++i) {
        float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
        Vec2 next = p + side * (r * std::cos(a)) + dir * (r * std::sin(a));
        mesh.AddTriangle(centre, {prev, color, {0.5f, 0.5f}}, {next, color, {0.5f, 0.5f}});
        prev = next;
    }
}

} // namespace

void TrailRenderer::Clear() { m_points.clear(); }

// Skips the minimum distance check that LateUpdate applies. Without a running engine the point's
// birth time is 0.
void TrailRenderer::AddPosition(Vec2 world) {
    double now = Engine::HasCurrent() ? Engine::Get().Time().GameTime() : 0;
    m_points.push_back({world, now});
}

void TrailRenderer::Translate(Vec2 delta) {
    for (auto& p : m_points) p.position = p.position + delta;
}

// Marks are decided once, from the positions at the time of the call; points laid later start
// unmarked.
void TrailRenderer::MarkPoints(const std::function<bool(Vec2)>& marked, Color color) {
    m_markColor = color;
    for (auto& p : m_points) p.marked = marked && marked(p.position);
}

int TrailRenderer::MarkedCount() const {
    return static_cast<int>(std::count_if(m_points.begin(), m_points.end(), [](const Point& p) { return p.marked; }));
}

void TrailRenderer::OnEnable() {
    if (Engine::HasCurrent()) DropExpired(Engine::Get().Time().GameTime());
}

void TrailRenderer::DropExpired(double now) {
    // Popping from the front stops at the first point still young enough, which relies on birth
    // times ascending through the queue. A point exactly m_time old is kept.
    if (m_time <= 0) return; // kept until cleared
    while (!m_points.empty() && now - m_points.front().born > m_time) m_points.pop_front();
}

void TrailRenderer::LateUpdate() {
    double now = Engine::Get().Time().GameTime();
    DropExpired(now);
    if (!m_emitting) return;
    Vec2 head = Object().Position().xy();
    // Distance is measured from the last laid point, not the last frame, so slow movement adds up:
    // at 0.02 units a frame and a minimum of 0.05, a point is laid every third frame.
    if (m_points.empty() || Vec2::Distance(m_points.back().position, head) >= m_minVertexDistance)
        m_points.push_back({head, now});
}

void TrailRenderer::AppendMeshes(const RenderView& view, std::vector<Mesh>& out) const {
    // Head first, in screen pixels.
    std::vector<Vec2> pts;
    std::vector<char> marks;
    pts.reserve(m_points.size() + 1);
    Vec2 head = view.worldToScreen.Apply(Object().Position().xy());
    // The live head comes from the object, not the queue, so the trail reaches it even between
    // laid points. It carries no mark.
    if (m_emitting) pts.push_back(head), marks.push_back(0);
    for (auto it = m_points.rbegin(); it != m_points.rend(); ++it) {
        Vec2 p = view.worldToScreen.Apply(it->position);
        // Nearly coincident points are skipped, since a segment without length has no direction.
        // Both vectors must grow together because colorAt indexes marks by the point's place in
        // pts.
        if (pts.empty() || Vec2::Distance(pts.back(), p) > 0.01f) pts.push_back(p), marks.push_back(it->marked);
    }
    if (pts.size() < 2) return;

    std::vector<float> along(pts.size(), 0.f);
    // Width and colour follow distance, not point count: for points at 0, 30 and 100 pixels, the
    // middle one is 30% of the way to the end values.
    for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Vec2::Distance(pts[i - 1], pts[i]);
    float total = along.back() > 0 ? along.back() : 1.f;

    Mesh mesh;
    auto widthAt = [&](size_t i) { return LerpUnclamped(m_startWidth, m_endWidth, along[i] / total) * view.pixelsPerUnit; };
    auto colorAt = [&](size_t i) {
        return (marks[i] ? m_markColor : LerpColor(m_startColor, m_endColor, along[i] / total)).To32();
    };
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 dirPrev = i > 0 ? Normalized(pts[i] - pts[i - 1]) : Vec2{};
        Vec2 dirNext = i + 1 < n ? Normalized(pts[i + 1] - pts[i]) : Vec2{};
        Vec2 tangent = Normalized(dirPrev + dirNext);
        // The two directions cancel when the path turns straight back on itself; one segment's
        // direction then stands in so that the strip keeps its width there.
        if (tangent.SqrLength() == 0) tangent = i + 1 < n ? dirNext : dirPrev;
        Vec2 normal = Perp(tangent);
        // Miter: keep the strip's width across a bend, capped so sharp turns do not spike.
        float miter = 1.f;
        if (i > 0 && i + 1 < n) {
            Vec2 segNormal = Perp(dirNext);
            float cosHalf = normal.x * segNormal.x + normal.y * segNormal.y;
            // A right-angle bend has cosHalf of about 0.707 and widens by about 1.41. The lower
            // bound of 0.25 prevents division by zero; the outer limit of 2 takes hold once
            // cosHalf falls below 0.5.
            miter = std::min(1.f / std::max(std::fabs(cosHalf), 0.25f), 2.f);
        }
        float half = widthAt(i) * 0.5f * miter;
        Color32 c = colorAt(i);
        mesh.vertices.push_back({pts[i] + normal * half, c, {0, 1}});
        mesh.vertices.push_back({pts[i] - normal * half, c, {0, 0}});
    }
    for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
        int a = 2 * i;
        // Point i owns vertices 2i and 2i + 1, one on each side. The six indices split the quad
        // between two points into two triangles with the same winding.
        for (int k : {a, a + 1, a + 2, a + 1, a + 3, a + 2}) mesh.indices.push_back(k);
    }
    // Caps come after the strip because the strip's indices count from vertex 0. Each cap faces
    // away from its neighbouring point, which exists since fewer than two points returned earlier.
    AddCap(mesh, pts.front(), Normalized(pts.front() - pts[1]), widthAt(0) * 0.5f, colorAt(0), m_capVertices);
    AddCap(mesh, pts.back(), Normalized(pts.back() - pts[n - 2]), widthAt(n - 1) * 0.5f, colorAt(n - 1),
           m_capVertices);
    out.push_back(std::move(mesh));
}

void TrailRenderer::VisitFields(FieldVisitor& v) {
    // The strings are the keys used in templates, so renaming one breaks existing data. Laid
    // points and the mark colour are not visited.
    Renderer::VisitFields(v);
    v("m_time", m_time)("m_startWidth", m_startWidth)("m_endWidth", m_endWidth);
    v("m_startColor", m_startColor)("m_endColor", m_endColor)("m_minVertexDistance", m_minVertexDistance);
    v("m_capVertices", m_capVertices)("m_emitting", m_emitting);
}

} // namespace engine
