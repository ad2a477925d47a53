#pragma once
// Pointer routing for the UI. Each frame the input module takes the engine's
// one pointer and finds the top-most graphic under it that takes raycasts:
// canvases from the highest sorting order down, inside a canvas the later
// graphic in hierarchy order first, skipping those under a canvas group that
// lets rays through. From that graphic the event goes up the hierarchy to the
// first object with a handler for it, and to every such handler on that object.
// Up and drag go to the object that took the down; a click follows when the
// pointer is released over the same object.
#include <vector>

#include "engine/Ref.h"
#include "engine/SceneObject.h"

namespace engine {

class Graphic;

struct PointerEvent {
    Vec2 position;      // screen pixels, origin bottom-left
    Vec2 pressPosition; // where the pointer went down
    Vec2 delta;         // movement since the last event
    SceneObject* pressed = nullptr;
    Graphic* hit = nullptr; // the graphic under the pointer now
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEvent& e) = 0;
};

// The component that routes the pointer. One per scene; without it the UI
// receives no pointer events.
class PointerInputModule : public Component {
public:
    static PointerInputModule* Current();
    bool ShouldActivateModule() const { return IsActiveAndEnabled(); }
    void ActivateModule() { m_active = true; }
    bool IsModuleActive() const { return m_active; }

    // The top-most graphic taking raycasts at a screen point, or none.
    static Graphic* Raycast(Scene& scene, Vec2 screen);
    // Whether the pointer was over a graphic that takes raycasts when last down or released.
    bool IsPointerOverUi() const { return m_overUi; }
    SceneObject* PressedObject() const { return m_pressed.Get(); }

    // Routes one pointer state (Update does it from the engine's input).
    void Process(bool pressedThisFrame, bool held, bool releasedThisFrame, Vec2 position);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    Ref<SceneObject> m_pressed;     // took the down (or the click, when nothing took the down)
    Ref<SceneObject> m_clickTarget; // click handler found at press time
    Ref<SceneObject> m_dragTarget;
    Vec2 m_pressPosition{}, m_lastPosition{};
    bool m_active = true;
    bool m_overUi = false;
};

// The first object from `from` upwards with a component of handler type H, and
// every such component on it.
template <typename H>
SceneObject* FindHandlerObject(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->Parent())
        for (auto& c : o->Components())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return o;
    return nullptr;
}

template <typename H, typename F>
void ForEachHandler(SceneObject* object, F&& fn) {
    if (!object) return;
    std::vector<H*> handlers;
    for (auto& c : object->Components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && c->IsActiveAndEnabled()) handlers.push_back(h);
    for (auto* h : handlers) fn(*h);
}

} // namespace engine
