#pragma once
// The rectangle of a UI object, laid out against its parent's rectangle: anchors
// (fractions of the parent), a pivot (fraction of itself), an anchored position
// (pivot offset from the anchor point) and a size delta (size beyond the anchor
// span). The object's local position is written from these; moving the object
// directly (SetLocalPosition, SetPosition) is read back as a change of the
// anchored position at the next layout. A root canvas's rectangle is the screen.
//
// Template fields: "m_anchorMin", "m_anchorMax", "m_pivot", "m_anchoredPosition",
// "m_sizeDelta" (each [x, y]).
#include "engine/SceneObject.h"

namespace engine {

class RectTransform : public Component {
public:
    Vec2 AnchorMin() const { return m_anchorMin; }
    Vec2 AnchorMax() const { return m_anchorMax; }
    Vec2 Pivot() const { return m_pivot; }
    Vec2 AnchoredPosition() const { return m_anchoredPosition; }
    Vec2 SizeDelta() const { return m_sizeDelta; }
    void SetAnchorMin(Vec2 v) { m_anchorMin = v; Layout(); }
    void SetAnchorMax(Vec2 v) { m_anchorMax = v; Layout(); }
    void SetAnchors(Vec2 min, Vec2 max) { m_anchorMin = min; m_anchorMax = max; Layout(); }
    void SetPivot(Vec2 v) { m_pivot = v; Layout(); }
    void SetAnchoredPosition(Vec2 v) { m_anchoredPosition = v; Layout(); }
    void SetSizeDelta(Vec2 v) { m_sizeDelta = v; Layout(); }
    // Stretches over the whole parent (anchors 0..1, no offsets).
    void Stretch();

    // The rectangle in the object's own local space (origin at the pivot).
    Rect LocalRect() const;
    Vec2 Size() const { return LocalRect().Size(); }
    // The rectangle's corners in canvas space (screen pixels): bottom-left,
    // bottom-right, top-right, top-left.
    void WorldCorners(Vec2 (&out)[4]) const;
    // Axis-aligned bounds of the corners in screen pixels.
    Rect WorldRect() const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // Writes the local position from the anchors (reading back outside moves first).
    void Layout();
    // Lays out an object (if it has a rect transform) whose parent's rectangle is known,
    // and returns the rectangle its children are laid out against: a walk down the
    // hierarchy passes it on instead of climbing to the root for every object.
    static Rect LayOut(SceneObject& object, const Rect& parentRect);
    // The rectangle children are laid out against: this one, or the screen for a
    // root canvas, or the parent's when there is no rect transform here.
    static Rect ParentRectOf(const SceneObject& object);
    static RectTransform* Of(SceneObject& object);
    static RectTransform& Ensure(SceneObject& object);
    // The screen: what an object with no parent and no canvas is laid out against.
    static Rect ScreenRect();

    void Awake() override { Layout(); }
    void VisitFields(FieldVisitor& fields) override;

private:
    void Place(const Rect& parent);
    Rect RectWithin(const Rect& parent) const;
    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_anchoredPosition{};
    Vec2 m_sizeDelta{100, 100};
    Vec2 m_written{};
    bool m_hasWritten = false;
};

} // namespace engine
