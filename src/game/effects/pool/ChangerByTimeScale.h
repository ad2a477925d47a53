#pragma once
// Camera components of effect templates that follow the game's time scale: each
// frame the applied scale moves towards the time scale at a limited speed, and a
// curve turns it into a value for the camera.
//
// Fields: "m_byScaleChangeParams" (curve keys: time scale to value), "m_maxApplySpeed".
#include "engine/SceneObject.h"
#include "game/core/AnimationCurve.h"

namespace PoolEffects::Camera {

class ChangerByTimeScale : public engine::Component {
public:
    static constexpr float Tolerance = 0.01f;
    Animations::AnimationCurve m_byScaleChangeParams;
    float m_maxApplySpeed = 3; // 0 or less: follow at once
    float m_lastApplyedScale = -1;

    virtual void ApplyNewValue(float newVal) = 0;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// The view size of the camera on the same object (an orthographic camera's field of view).
class FovChangerByTimeScale : public ChangerByTimeScale {
public:
    void ApplyNewValue(float newVal) override;
};

// The local depth of its own object.
class PosZChangerByTimeScale : public ChangerByTimeScale {
public:
    void ApplyNewValue(float newVal) override;
};

} // namespace PoolEffects::Camera
