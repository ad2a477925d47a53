/*
 * Moves a factor between 0 and 1 over time and applies it to the object's scale in the scaling
 * modes; in fade mode it is just offered through AlphaFactor. Play sets the direction, Update
 * advances the factor, and SetEffectFactor clamps and applies it.
 */
#include "engine/ui/TransitionEffect.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(TransitionEffect);

void TransitionEffect::SetEffectFactor(float f) {
    m_factor = Clamp01(f);
    ApplyScale();
}

void TransitionEffect::Show(bool reset) { Play(+1, reset); }
void TransitionEffect::Hide(bool reset) { Play(-1, reset); }

void TransitionEffect::Play(int direction, bool reset) {
    // Without a reset, play continues from the current factor, so a transition can be reversed
    // midway.
    if (reset) SetEffectFactor(direction > 0 ? 0.f : 1.f);
    m_direction = direction;
    if (m_duration <= 0) {
        SetEffectFactor(direction > 0 ? 1.f : 0.f);
        m_direction = 0;
    }
}

void TransitionEffect::Awake() { ApplyScale(); }

void TransitionEffect::Update() {
    if (m_direction == 0) return;
    auto& time = Engine::Get().Time();
    float dt = m_ignoreTimeScale ? time.UnscaledDeltaTime() : time.DeltaTime();
    // The duration covers the full range: at 0.2 seconds, going from 0.5 to 1 takes 0.1.
    float next = m_factor + static_cast<float>(m_direction) * dt / m_duration;
    if (next >= 1 || next <= 0) m_direction = 0;
    SetEffectFactor(next);
}

void TransitionEffect::ApplyScale() {
    if (m_mode == Mode::Fade) return;
    if (!m_baseCaptured) {
        // The authored scale, taken before the first change (which may come before Awake).
        m_baseScale = Object().LocalScale();
        m_baseCaptured = true;
    }
    // Scaling from the captured base keeps repeated calls from compounding: a base of 2 at factor
    // 0.5 gives 1 every time.
    Object().SetLocalScale({m_baseScale.x * m_factor, m_baseScale.y * m_factor, m_baseScale.z});
}

void TransitionEffect::VisitFields(FieldVisitor& v) {
    v("m_effectFactor", m_factor)("m_duration", m_duration)("m_ignoreTimeScale", m_ignoreTimeScale);
    m_factor = Clamp01(m_factor);
    v.Choice("m_mode", m_mode, {{"fade", Mode::Fade}, {"scale", Mode::Scale}, {"fadeAndScale", Mode::FadeAndScale}});
}

} // namespace engine
