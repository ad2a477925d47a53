#pragma once
// Canvases and canvas groups. A root canvas covers the screen: its object is
// placed at the screen's bottom-left and scaled so that its reference resolution
// fits the screen, which makes UI world positions screen pixels. Canvases draw
// in sorting order (on equal orders in hierarchy order); overlay canvases come
// after everything, camera canvases sort together with world renderers.
// A canvas group fades everything below it and can make it inert.
//
// Canvas fields: "m_sortingOrder", "m_renderMode" ("overlay" | "camera"),
// "m_overrideSorting" (nested canvases), "m_referenceResolution" [w, h].
// CanvasGroup fields: "m_alpha", "m_interactable", "m_blocksRaycasts",
// "m_ignoreParentGroups".
#include <vector>

#include "engine/SceneObject.h"

namespace engine {

class Camera;
class Graphic;

class Canvas : public Component {
public:
    enum class RenderMode { Overlay, Camera };

    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    RenderMode GetRenderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode) { m_renderMode = mode; }
    engine::Camera* WorldCamera() const { return m_worldCamera; }
    void SetWorldCamera(engine::Camera* camera) { m_worldCamera = camera; }
    bool OverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool on) { m_overrideSorting = on; }
    Vec2 ReferenceResolution() const { return m_referenceResolution; }

    // No canvas above this one.
    bool IsRoot() const;
    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas of an object: the nearest canvas on it or above it.
    static Canvas* Of(const SceneObject& object);

    void Awake() override;
    void VisitFields(FieldVisitor& fields) override;

private:
    int m_sortingOrder = 0;
    RenderMode m_renderMode = RenderMode::Overlay;
    engine::Camera* m_worldCamera = nullptr;
    bool m_overrideSorting = false;
    Vec2 m_referenceResolution{1080, 1920};
};

class CanvasGroup : public Component {
public:
    float Alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = Clamp01(a); }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }

    void VisitFields(FieldVisitor& fields) override;

private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

// The combined effect of the canvas groups (and transition fades) above an object.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const SceneObject& object);

// One canvas's graphics in drawing order with their group state, for the
// renderer and the pointer routing.
struct CanvasDraw {
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    struct Item {
        Graphic* graphic;
        GroupState group;
    };
    std::vector<Item> items;
};
// Lays out every rect transform, then lists the canvases bottom-most first.
std::vector<CanvasDraw> CollectCanvases(Scene& scene);

} // namespace engine
