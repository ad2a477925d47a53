/*
 * Two effect players that tie the base play and stop to particle systems: one drives a single
 * system, the other a list whose entries may be null. Play runs the base first and then starts the
 * systems; stop clears the systems first and then runs the base. Fade only ends emission and
 * leaves the object active in its place, so a later Stop is still needed to park it. Both report
 * playing from the systems themselves, not from the base's flag.
 */
#include "game/effects/pool/ParticlePlayer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Template.h"
#include "game/effects/pool/ParamChangers.h"

namespace PoolEffects::Player::Particle {

DRAWFIX_REGISTER_COMPONENT(ParticlePlayer);
DRAWFIX_REGISTER_COMPONENT(ParticlePlayerChilds);

using StopBehavior = engine::ParticleSystem::StopBehavior;

// ---- ParticlePlayer ----

engine::ParticleSystem* ParticlePlayer::Particles() {
    // The lookup result is kept once found; while the object has no system, each call searches
    // again.
    if (!m_particles) m_particles = Object().GetComponent<engine::ParticleSystem>();
    return m_particles;
}

void ParticlePlayer::Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) {
    EffectPlayer::Play(parent, pos, rot);
    // The base call comes first so that the object is placed and active when the system starts.
    if (auto* system = Particles()) system->Play(false);
}

void ParticlePlayer::Stop() {
    // Listeners of EventBeforeStop, raised by the base call below, therefore find the system
    // already stopped and cleared.
    if (auto* system = Particles()) system->Stop(true, StopBehavior::StopEmittingAndClear);
    EffectPlayer::Stop();
}

void ParticlePlayer::Fade() {
    if (auto* system = Particles()) system->Stop(true, StopBehavior::StopEmitting);
}

// Reads the field without the lookup, so a player with no assigned system reports false until
// Particles() has found one.
bool ParticlePlayer::IsPlaying() const { return m_particles && m_particles->IsPlaying(); }

void ParticlePlayer::VisitFields(engine::FieldVisitor& v) {
    v("m_particles", m_particles);
}

// ---- ParticlePlayerChilds ----

const std::vector<engine::Renderer*>& ParticlePlayerChilds::ParticleSystemRenderers() {
    // A separate flag marks the cache as built, so an empty result is not rebuilt. Later changes
    // to m_particles are not picked up.
    if (!m_renderersCached) {
        m_renderersCached = true;
        for (auto* system : m_particles) m_particleSystemRenderers.push_back(system);
    }
    return m_particleSystemRenderers;
}

const std::vector<engine::ParticleSystem::ShapeModule*>& ParticlePlayerChilds::ParticleSystemShapeModules() {
    if (!m_shapesCached) {
        m_shapesCached = true;
        // A null system still gets a null entry, so index i here matches index i of m_particles.
        for (auto* system : m_particles) m_particleSystemShapeModules.push_back(system ? &system->shape : nullptr);
    }
    return m_particleSystemShapeModules;
}

const std::vector<std::vector<ParticlePlayerChilds::ParamChanger*>>& ParticlePlayerChilds::ParticleParamChangers() {
    if (!m_changersCached) {
        m_changersCached = true;
        for (auto* system : m_particles) {
            // The inner list is added before the null check to keep indices aligned: for systems
            // A, null, B the result has three lists, the middle one empty.
            auto& changers = m_particleParamChangers.emplace_back();
            if (!system) continue;
            for (auto& c : system->Object().Components())
                if (auto* changer = dynamic_cast<ParamChanger*>(c.get())) changers.push_back(changer);
        }
    }
    return m_particleParamChangers;
}

void ParticlePlayerChilds::Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) {
    EffectPlayer::Play(parent, pos, rot);
    for (auto* system : m_particles)
        if (system) system->Play(false);
}

void ParticlePlayerChilds::Stop() {
    for (auto* system : m_particles)
        if (system) system->Stop(true, StopBehavior::StopEmittingAndClear);
    EffectPlayer::Stop();
}

void ParticlePlayerChilds::Fade() {
    for (auto* system : m_particles)
        if (system) system->Stop(true, StopBehavior::StopEmitting);
}

bool ParticlePlayerChilds::IsPlaying() const {
    // One running system is enough; an empty list gives false.
    return std::any_of(m_particles.begin(), m_particles.end(),
                       [](const engine::ParticleSystem* s) { return s && s->IsPlaying(); });
}

void ParticlePlayerChilds::VisitFields(engine::FieldVisitor& v) {
    v("m_particles", m_particles);
}

} // namespace PoolEffects::Player::Particle
