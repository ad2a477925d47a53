/*
 * Routes one pointer to the handlers of the UI. Update passes the frame's input to Process, which
 * finds the topmost graphic with Raycast and sends down, drag, up and click events. The press
 * picks the targets and they are held until release; since handlers may destroy objects in
 * between, each target is checked with Alive before later use.
 */
#include "engine/ui/Pointer.h"

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(PointerInputModule);

namespace {
PointerInputModule* g_current = nullptr;

// Not yet deleted, and not going to be at the end of this frame either.
SceneObject* Alive(const Ref<SceneObject>& ref) {
    SceneObject* o = ref.Get();
    return o && !o->IsDestroyed() ? o : nullptr;
}
} // namespace

PointerInputModule* PointerInputModule::Current() { return g_current; }

void PointerInputModule::Awake() {
    // The first module to wake stays current until destroyed; a later one does not displace it.
    if (!g_current) g_current = this;
}

void PointerInputModule::OnDestroy() {
    if (g_current == this) g_current = nullptr;
}

Graphic* PointerInputModule::Raycast(Scene& scene, Vec2 screen) {
    auto canvases = CollectCanvases(scene);
    // Collected bottom-most first, so both loops run backwards to meet the topmost graphic first.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c)
        for (auto it = c->items.rbegin(); it != c->items.rend(); ++it) {
            Graphic* g = it->graphic;
            if (!g->RaycastTarget() || !it->group.blocksRaycasts) continue;
            if (g->HitTest(screen)) return g;
        }
    return nullptr;
}

void PointerInputModule::Update() {
    if (!m_active) return;
    auto& input = Engine::Get().Input();
    Process(input.PressedThisFrame(), input.Held(), input.ReleasedThisFrame(), input.Position());
}

void PointerInputModule::Process(bool pressedThisFrame, bool held, bool releasedThisFrame, Vec2 position) {
    if (!pressedThisFrame && !held && !releasedThisFrame) {
        m_lastPosition = position; // nothing to route; no need to lay out and hit-test the UI
        return;
    }
    Graphic* hit = Raycast(Object().GetScene(), position);
    m_overUi = hit != nullptr;
    SceneObject* hitObject = hit ? &hit->Object() : nullptr;
    PointerEvent e{position, m_pressPosition, position - m_lastPosition, nullptr, hit};

    if (pressedThisFrame) {
        m_pressPosition = position;
        e.pressPosition = position;
        e.delta = {};
        SceneObject* down = FindHandlerObject<IPointerDownHandler>(hitObject);
        SceneObject* click = FindHandlerObject<IPointerClickHandler>(hitObject);
        // An object that only handles clicks still counts as pressed, though it gets no down
        // event.
        e.pressed = down ? down : click;
        m_clickTarget = click;
        m_pressed = e.pressed;
        m_dragTarget = FindHandlerObject<IDragHandler>(hitObject);
        ForEachHandler<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    } else if (held && !(position == m_lastPosition)) {
        // Drags go to the target chosen at the press, even after the pointer has left it.
        if (auto* drag = Alive(m_dragTarget)) {
            e.pressed = Alive(m_pressed);
            ForEachHandler<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
        }
    }
    // Not part of the chain above: a press and release within one frame must still give down, up
    // and click.
    if (releasedThisFrame) {
        SceneObject* pressed = Alive(m_pressed);
        e.pressed = pressed;
        ForEachHandler<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // Checked after the up handlers have run, as one of them may have destroyed the target.
        SceneObject* click = Alive(m_clickTarget);
        // A click needs the release to resolve to the same handler object as the press; sliding
        // off cancels it.
        if (click && FindHandlerObject<IPointerClickHandler>(hitObject) == click)
            ForEachHandler<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        m_pressed.Reset();
        m_clickTarget.Reset();
        m_dragTarget.Reset();
    }
    m_lastPosition = position;
}

} // namespace engine
