#pragma once
// Plays a clip animation's default clip as an effect.
//
// Fields: "m_animation" (reference; default: the clip animation on this object).
#include "engine/ClipAnimation.h"
#include "game/effects/pool/EffectPlayer.h"

namespace PoolEffects::Player::Animation {

class AnimationPlayer : public EffectPlayer {
public:
    engine::ClipAnimation* m_animation = nullptr;

    engine::ClipAnimation* Animation();

    void Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) override;
    void Stop() override;
    void Fade() override;
    bool IsPlaying() const override;
    void Awake() override { Animation(); }
    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace PoolEffects::Player::Animation
