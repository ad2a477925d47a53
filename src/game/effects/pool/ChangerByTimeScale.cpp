/*
 * Eases a stored scale towards the engine's time scale and passes the curve's value for it to the
 * subclass, which writes the camera size or the local z. The stored scale starts at -1, so the
 * first Update applies a value even at time scale 0.
 */
#include "game/effects/pool/ChangerByTimeScale.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Template.h"

namespace PoolEffects::Camera {

DRAWFIX_REGISTER_COMPONENT(FovChangerByTimeScale);
DRAWFIX_REGISTER_COMPONENT(PosZChangerByTimeScale);

void ChangerByTimeScale::Update() {
    auto& time = engine::Engine::Get().Time();
    const float scale = time.TimeScale();
    if (std::abs(m_lastApplyedScale - scale) <= Tolerance) return;
    if (m_maxApplySpeed > 0) {
        // The step is a share of the gap: from 1 towards 0.2, with 0.02 seconds and speed 3, it
        // gives 0.952.
        m_lastApplyedScale = engine::Lerp(m_lastApplyedScale, scale, time.DeltaTime() * m_maxApplySpeed);
        // Without this snap the early return would leave a small remainder for good.
        if (std::abs(m_lastApplyedScale - scale) <= Tolerance) m_lastApplyedScale = scale;
    } else {
        m_lastApplyedScale = scale;
    }
    ApplyNewValue(m_byScaleChangeParams.Evaluate(m_lastApplyedScale));
}

void ChangerByTimeScale::VisitFields(engine::FieldVisitor& v) {
    v("m_byScaleChangeParams", m_byScaleChangeParams)("m_maxApplySpeed", m_maxApplySpeed);
}

void FovChangerByTimeScale::ApplyNewValue(float newVal) {
    if (auto* camera = Object().GetComponent<engine::Camera>()) camera->orthographicSize = newVal;
}

void PosZChangerByTimeScale::ApplyNewValue(float newVal) {
    auto p = Object().LocalPosition();
    Object().SetLocalPosition({p.x, p.y, newVal});
}

} // namespace PoolEffects::Camera
