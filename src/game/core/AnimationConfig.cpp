#include "game/core/AnimationConfig.h"

#include "engine/Template.h"

namespace Animations {

void AnimationConfig::Load(const engine::Json& j, engine::ConfigStore&) {
    if (auto it = j.find("m_curve"); it != j.end()) m_curve = AnimationCurve::FromJson(*it);
    engine::ReadField(j, "m_duration", m_duration);
    engine::ReadField(j, "m_loop", m_loop);
    engine::ReadField(j, "m_allowRestart", m_allowRestart);
}

} // namespace Animations
