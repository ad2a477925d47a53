#pragma once
// The settings asset of one value animation: its curve, length and repeat rules.
#include "engine/ConfigStore.h"
#include "game/core/AnimationCurve.h"

namespace Animations {

class AnimationConfig {
public:
    AnimationCurve m_curve = AnimationCurve::Linear();
    float m_duration = 0;
    bool m_loop = false;
    bool m_allowRestart = false;
    void VisitFields(engine::FieldVisitor& v);
};

} // namespace Animations
