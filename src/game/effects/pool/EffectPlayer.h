#pragma once
// Base of every pooled effect's player: the pool drives an instance only through
// these virtual operations.
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "game/effects/pool/EffectTypes.h"

namespace PoolEffects {
class EffectManager;
}

namespace PoolEffects::Player {

class EffectPlayer : public engine::Component {
public:
    // Raised at the start of every stop, with the player.
    engine::Event<EffectPlayer*> EventBeforeStop;
    // Play and stop leave the instance's parent and placement alone.
    bool DontChangeTransform = false;
    // The manager that played it last.
    PoolEffects::EffectManager* GetEffectManager() const { return m_effectManager; }
    void SetEffectManager(PoolEffects::EffectManager* manager) { m_effectManager = manager; }

    // rot: rotation about the depth axis in degrees.
    virtual void Play(engine::SceneObject* parent, engine::Vec3 pos, float rot);
    virtual void Stop();
    virtual void Fade() {}
    virtual void SetState(EffectType /*et*/, bool /*state*/) {}
    virtual void OnValidate() {}
    virtual bool IsPlaying() const { return m_isPlaying; }
    virtual void SetIsPlaying(bool value) { m_isPlaying = value; }

private:
    bool m_isPlaying = false;
    PoolEffects::EffectManager* m_effectManager = nullptr;
};

} // namespace PoolEffects::Player
