/*
 * Drives a clip animation as a pooled effect: the base class handles the play itself, this class
 * starts, stops and polls the clip.
 */
#include "game/effects/pool/AnimationPlayer.h"

#include <nlohmann/json.hpp>

#include "engine/Template.h"

namespace PoolEffects::Player::Animation {

DRAWFIX_REGISTER_COMPONENT(AnimationPlayer);

engine::ClipAnimation* AnimationPlayer::Animation() {
    // A reference set by the template wins; otherwise the lookup runs until it finds one.
    if (!m_animation) m_animation = Object().GetComponent<engine::ClipAnimation>();
    return m_animation;
}

void AnimationPlayer::Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) {
    EffectPlayer::Play(parent, pos, rot);
    if (auto* animation = Animation()) animation->Play();
}

void AnimationPlayer::Stop() {
    if (auto* animation = Animation()) animation->Stop();
    EffectPlayer::Stop();
}

void AnimationPlayer::Fade() {
    // Stops at once without the base stop; IsPlaying then turns false and the pool's next tick
    // calls Stop.
    if (auto* animation = Animation()) animation->Stop();
}

bool AnimationPlayer::IsPlaying() const { return m_animation && m_animation->IsPlaying(); }

void AnimationPlayer::VisitFields(engine::FieldVisitor& v) {
    v("m_animation", m_animation);
}

} // namespace PoolEffects::Player::Animation
