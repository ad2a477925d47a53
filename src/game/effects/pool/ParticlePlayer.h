#pragma once
// Particle players: one system, or several systems played together.
//
// ParticlePlayer fields: "m_particles" (reference; default: the system on this object).
// ParticlePlayerChilds fields: "m_particles" (references, played in order).
#include <vector>

#include "engine/ParticleSystem.h"
#include "game/effects/pool/EffectPlayer.h"

namespace PoolEffects::Particle::ParamChangers {
class ParticleParamChanger;
}

namespace PoolEffects::Player::Particle {

class ParticlePlayer : public EffectPlayer {
public:
    engine::ParticleSystem* m_particles = nullptr;

    engine::ParticleSystem* Particles();
    // The system draws its own particles.
    engine::Renderer* ParticleSystemSystemRenderer() { return Particles(); }

    void Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) override;
    void Stop() override;
    void Fade() override;
    bool IsPlaying() const override;
    void Awake() override { Particles(); }
    void VisitFields(engine::FieldVisitor& v) override;
};

class ParticlePlayerChilds : public EffectPlayer {
public:
    using ParamChanger = ::PoolEffects::Particle::ParamChangers::ParticleParamChanger;
    std::vector<engine::ParticleSystem*> m_particles;

    const std::vector<engine::Renderer*>& ParticleSystemRenderers();
    const std::vector<engine::ParticleSystem::ShapeModule*>& ParticleSystemShapeModules();
    // For each system, the parameter changers on its object.
    const std::vector<std::vector<ParamChanger*>>& ParticleParamChangers();

    void Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) override;
    void Stop() override;
    void Fade() override;
    bool IsPlaying() const override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    std::vector<engine::Renderer*> m_particleSystemRenderers;
    std::vector<engine::ParticleSystem::ShapeModule*> m_particleSystemShapeModules;
    std::vector<std::vector<ParamChanger*>> m_particleParamChangers;
    bool m_renderersCached = false, m_shapesCached = false, m_changersCached = false;
};

} // namespace PoolEffects::Player::Particle
