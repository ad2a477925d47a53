/*
 * Turns anchors, pivot, offset and size into a rectangle and a local position. Layout starts at
 * one object and climbs through ParentRectOf for the rectangle above it, while LayOut is handed
 * that rectangle on a walk downwards; for anything but a root canvas both end in Place. Rectangles
 * are worked out afresh on each request. What is remembered between layouts is the position last
 * written, which lets Place recognise a move made from outside.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(RectTransform);

namespace {

// Without a current engine a 1080 by 1920 screen is assumed, so rectangles can still be computed.
Vec2 ScreenSize() { return Engine::HasCurrent() ? Engine::Get().GetPlatform().ScreenSize() : Vec2{1080, 1920}; }

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// A root canvas spans the screen in its own units, with its origin at the bottom-left.
bool RootCanvasRect(const SceneObject& object, Rect& out) {
    auto* canvas = object.GetComponent<Canvas>();
    if (!canvas || !canvas->IsRoot()) return false;
    float s = canvas->ScaleFactor();
    Vec2 screen = ScreenSize();
    // Dividing by the scale turns pixels into canvas units: 1080 by 1920 at a scale of 2 gives 540
    // by 960.
    out = {0, 0, screen.x / s, screen.y / s};
    return true;
}

} // namespace

RectTransform* RectTransform::Of(SceneObject& object) { return object.GetComponent<RectTransform>(); }

RectTransform& RectTransform::Ensure(SceneObject& object) {
    if (auto* rt = Of(object)) return *rt;
    return object.AddComponent<RectTransform>();
}

void RectTransform::Stretch() {
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_anchoredPosition = {};
    m_sizeDelta = {};
    Layout();
}

Rect RectTransform::ParentRectOf(const SceneObject& object) {
    Rect r;
    if (RootCanvasRect(object, r)) return r;
    const SceneObject* parent = object.Parent();
    if (!parent) return ScreenRect();
    // LocalRect calls back here for the next level, so the two climb in turn up to a root canvas
    // or the top. A parent with neither component is passed over.
    if (auto* rt = parent->GetComponent<RectTransform>()) return rt->LocalRect();
    if (RootCanvasRect(*parent, r)) return r;
    return ParentRectOf(*parent);
}

Rect RectTransform::ScreenRect() {
    Vec2 screen = ScreenSize();
    return {0, 0, screen.x, screen.y};
}

Rect RectTransform::RectWithin(const Rect& parent) const {
    // With a parent 400 wide, anchors 0 to 1, a size delta of -40 and a pivot of 0.5, the width is
    // 360 and x is -180, which puts the origin on the pivot.
    Vec2 size = Mul(parent.Size(), m_anchorMax - m_anchorMin) + m_sizeDelta;
    return {-size.x * m_pivot.x, -size.y * m_pivot.y, size.x, size.y};
}

Rect RectTransform::LocalRect() const {
    Rect root;
    if (RootCanvasRect(Object(), root)) return root;
    return RectWithin(ParentRectOf(Object()));
}

Rect RectTransform::LayOut(SceneObject& object, const Rect& parentRect) {
    auto* rt = Of(object);
    Rect root;
    if (RootCanvasRect(object, root)) {
        if (rt) rt->Layout();
        return root;
    }
    // Without a rect transform the object adds no rectangle of its own, so its children get the
    // one passed in.
    if (!rt) return parentRect;
    rt->Place(parentRect);
    return rt->RectWithin(parentRect);
}

void RectTransform::Layout() {
    SceneObject& o = Object();
    Rect root;
    if (RootCanvasRect(o, root)) {
        m_written = {};
        m_hasWritten = true;
        return; // the canvas places its own object
    }
    Place(ParentRectOf(o));
}

void RectTransform::Place(const Rect& parent) {
    SceneObject& o = Object();
    Vec3 local = o.LocalPosition();
    // The comparison is with the last written position, not the newly computed one, so a resized
    // parent is not mistaken for a move. If -90 was written and the object now stands at -70, the
    // anchored position grows by 20. Before the first write there is nothing to compare, and the
    // existing x and y are replaced.
    if (m_hasWritten && !(local.xy() == m_written)) m_anchoredPosition += local.xy() - m_written;
    Vec2 anchorMid = m_anchorMin + Mul(m_anchorMax - m_anchorMin, m_pivot);
    // For a parent from -200 to 200, anchors 0.25 to 0.75 and a pivot of 0, the anchor point is
    // -200 + 400 * 0.25 = -100.
    Vec2 anchorPoint = parent.Min() + Mul(parent.Size(), anchorMid);
    m_written = anchorPoint + m_anchoredPosition;
    m_hasWritten = true;
    o.SetLocalPosition({m_written, local.z});
}

void RectTransform::WorldCorners(Vec2 (&out)[4]) const {
    Rect r = LocalRect();
    Matrix2D m = Object().LocalToWorld();
    out[0] = m.Apply(r.Min());
    out[1] = m.Apply({r.x + r.width, r.y});
    out[2] = m.Apply(r.Max());
    out[3] = m.Apply({r.x, r.y + r.height});
}

Rect RectTransform::WorldRect() const {
    Vec2 c[4];
    WorldCorners(c);
    // All four corners are needed because under rotation any of them can be the extreme one.
    Vec2 lo = c[0], hi = c[0];
    for (auto p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    // Testing in local space keeps the answer exact for a rotated rectangle, where the bounds from
    // WorldRect would be too large.
    Vec2 local = Object().InverseTransformPoint(screen);
    return LocalRect().Contains(local);
}

void RectTransform::VisitFields(FieldVisitor& v) {
    // Reading fields moves nothing; the new values take effect at the next layout, such as the one
    // in Awake.
    v("m_anchorMin", m_anchorMin)("m_anchorMax", m_anchorMax)("m_pivot", m_pivot);
    v("m_anchoredPosition", m_anchoredPosition)("m_sizeDelta", m_sizeDelta);
}

} // namespace engine
