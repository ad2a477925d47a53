/*
 * Lays out the UI tree and lists its graphics by canvas, ready to draw or hit-test.
 * CollectCanvases walks the scene from its roots, and Walk hands the parent's rect, the group
 * state and the current canvas down to the children. GroupStateOf gets the same kind of state for
 * a single object by climbing to the root; both fold through Apply, so fades and pointer blocking
 * follow one rule.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TransitionEffect.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(Canvas);
DRAWFIX_REGISTER_COMPONENT(CanvasGroup);

namespace {

// Runs again on each walk, so a changed screen size is picked up and a position, x/y scale or
// rotation set by hand on a root canvas is overwritten; only z is kept.
void PlaceRoot(Canvas& canvas) {
    float s = canvas.ScaleFactor();
    auto& o = canvas.Object();
    o.SetLocalPosition({0, 0, o.LocalPosition().z});
    o.SetLocalRotation(0);
    o.SetLocalScale({s, s, 1});
}

// Folds the groups and fades of one object into the state from above.
GroupState Apply(const SceneObject& o, GroupState state) {
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->Enabled()) {
        // The reset comes before this group's own values are folded in: with 0.5 from above and an
        // alpha of 0.8 the result is 0.4, or 0.8 when parents are ignored.
        if (g->IgnoreParentGroups()) state = {};
        state.alpha *= g->Alpha();
        state.interactable = state.interactable && g->Interactable();
        state.blocksRaycasts = state.blocksRaycasts && g->BlocksRaycasts();
    }
    if (auto* t = o.GetComponent<TransitionEffect>(); t && t->Enabled()) state.alpha *= t->AlphaFactor();
    return state;
}

void Walk(SceneObject& o, int current, GroupState state, const Rect& parentRect, std::vector<CanvasDraw>& out) {
    if (!o.ActiveSelf() || o.IsDestroyed()) return;
    if (auto* canvas = o.GetComponent<Canvas>()) {
        // A disabled canvas hides its whole subtree, nested canvases included.
        if (!canvas->Enabled()) return;
        if (canvas->IsRoot()) PlaceRoot(*canvas);
        // A nested canvas without its own sorting adds its graphics to the canvas above. The entry
        // is kept as an index because later pushes may move the vector's elements.
        if (current < 0 || canvas->OverrideSorting()) {
            out.push_back({canvas, canvas->SortingOrder(), {}});
            current = static_cast<int>(out.size()) - 1;
        }
    }
    const Rect inner = RectTransform::LayOut(o, parentRect);
    state = Apply(o, state);
    if (current >= 0 && o.GetComponent<Graphic>()) // remembered by the object: most have none
        for (auto& c : o.Components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled()) out[current].items.push_back({g, state});
    for (auto* child : o.Children()) Walk(*child, current, state, inner, out);
}

} // namespace

bool Canvas::IsRoot() const {
    for (const SceneObject* p = Object().Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::ScaleFactor() const {
    if (!IsRoot()) {
        for (const SceneObject* p = Object().Parent(); p; p = p->Parent())
            if (auto* c = p->GetComponent<Canvas>(); c && c->IsRoot()) return c->ScaleFactor();
    }
    Vec2 screen = Engine::HasCurrent() ? Engine::Get().GetPlatform().ScreenSize() : Vec2{1080, 1920};
    float sx = m_referenceResolution.x > 0 ? screen.x / m_referenceResolution.x : 1.f;
    float sy = m_referenceResolution.y > 0 ? screen.y / m_referenceResolution.y : 1.f;
    // The smaller ratio lets the whole reference area fit: 1080x1920 on a 1080x2400 screen gives
    // min(1, 1.25) = 1.
    float s = std::min(sx, sy);
    return s > 0 ? s : 1.f;
}

Canvas* Canvas::Of(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

void Canvas::Awake() {
    if (IsRoot()) PlaceRoot(*this);
}

void Canvas::VisitFields(FieldVisitor& v) {
    v("m_sortingOrder", m_sortingOrder)("m_overrideSorting", m_overrideSorting);
    v.Choice("m_renderMode", m_renderMode, {{"overlay", RenderMode::Overlay}, {"camera", RenderMode::Camera}});
    v("m_referenceResolution", m_referenceResolution);
}

void CanvasGroup::VisitFields(FieldVisitor& v) {
    // Read through a copy so that a loaded value passes the clamp in SetAlpha.
    float alpha = m_alpha;
    v("m_alpha", alpha)("m_interactable", m_interactable)("m_blocksRaycasts", m_blocksRaycasts);
    v("m_ignoreParentGroups", m_ignoreParentGroups);
    if (v.Reading()) SetAlpha(alpha);
}

GroupState GroupStateOf(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &object; o; o = o->Parent()) chain.push_back(o);
    GroupState state;
    // Outermost first, so a group that ignores its parents drops only what lies above it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) state = Apply(**it, state);
    return state;
}

std::vector<CanvasDraw> CollectCanvases(Scene& scene) {
    std::vector<CanvasDraw> out;
    const Rect screen = RectTransform::ScreenRect();
    for (auto* root : std::vector<SceneObject*>(scene.Roots())) Walk(*root, -1, {}, screen, out);
    // Must be stable, or canvases with equal orders could lose their hierarchy order.
    std::stable_sort(out.begin(), out.end(),
                     [](const CanvasDraw& a, const CanvasDraw& b) { return a.sortingOrder < b.sortingOrder; });
    return out;
}

} // namespace engine
