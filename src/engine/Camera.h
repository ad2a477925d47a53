#pragma once
// An orthographic camera looking down the depth axis. Screen pixels have their
// origin at the bottom-left; the camera shows orthographicSize world units from
// its centre to the top edge.
#include "engine/SceneObject.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 8.f;
    Color backgroundColor{0.96f, 0.95f, 0.98f, 1};

    static Camera* Main();
    void Awake() override;
    void OnDestroy() override;

    Vec2 ScreenSize() const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
    float PixelsPerUnit() const { return ScreenSize().y / (2.f * orthographicSize); }
    // Width over height of the screen.
    float Aspect() const;
    // World units to screen pixels as one transform.
    Matrix2D WorldToScreenMatrix() const;
    void VisitFields(FieldVisitor& fields) override;
};

} // namespace engine
