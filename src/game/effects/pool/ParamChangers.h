#pragma once
// Components of effect templates that change a particle system's parameters,
// driven by authored events through Koefficient.
//
// Fields: "m_particleSystem" (reference; default: the system on this object),
// "m_curve" (curve keys), "m_koefficient".
#include "engine/ParticleSystem.h"
#include "game/core/AnimationCurve.h"

namespace PoolEffects::Particle::ParamChangers {

class ParticleParamChanger : public engine::Component {
public:
    engine::ParticleSystem* m_particleSystem = nullptr;
    Animations::AnimationCurve m_curve; // empty: every value is 0
    float m_koefficient = 1;

    engine::ParticleSystem* ParticleSystem() const { return m_particleSystem; }
    float Koefficient() const { return m_koefficient; }
    // Stores the value and applies the curve at it.
    void SetKoefficient(float value);
    virtual void SetValue(float value) = 0;

    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

// Moves every emission burst to the given time.
class BurstsTime : public ParticleParamChanger {
public:
    void SetValue(float value) override;
};

} // namespace PoolEffects::Particle::ParamChangers
