/*
 * Drives a particle setting from a coefficient: the curve maps it to a value, which the subclass's
 * SetValue applies.
 */
#include "game/effects/pool/ParamChangers.h"

#include <nlohmann/json.hpp>

#include "engine/Template.h"

namespace PoolEffects::Particle::ParamChangers {

DRAWFIX_REGISTER_COMPONENT(BurstsTime);

void ParticleParamChanger::SetKoefficient(float value) {
    m_koefficient = value;
    SetValue(m_curve.Evaluate(value));
}

void ParticleParamChanger::Awake() {
    // An already assigned system is kept, even one on another object.
    if (!m_particleSystem) m_particleSystem = Object().GetComponent<engine::ParticleSystem>();
}

void ParticleParamChanger::VisitFields(engine::FieldVisitor& v) {
    // Loading the coefficient only stores it; nothing reaches the particle system until
    // SetKoefficient runs.
    v("m_particleSystem", m_particleSystem)("m_curve", m_curve)("m_koefficient", m_koefficient);
}

void BurstsTime::SetValue(float value) {
    if (!m_particleSystem) return;
    auto bursts = m_particleSystem->emission.bursts;
    for (auto& burst : bursts) burst.time = value;
    m_particleSystem->emission.bursts = std::move(bursts);
}

} // namespace PoolEffects::Particle::ParamChangers
