/*
 * Loads an animation's curve, duration, loop and restart flags through the engine's field visitor.
 */
#include "game/core/AnimationConfig.h"

#include "engine/Template.h"

namespace Animations {

void AnimationConfig::VisitFields(engine::FieldVisitor& v) {
    v("m_curve", m_curve)("m_duration", m_duration)("m_loop", m_loop)("m_allowRestart", m_allowRestart);
}

} // namespace Animations
