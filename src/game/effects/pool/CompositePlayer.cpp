/*
 * Passes play, stop, fade and the type switches on to a list of child players and counts as
 * playing while at least one of them does. The pool therefore sees one instance and takes it back
 * only after the last child has finished.
 */
#include "game/effects/pool/CompositePlayer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Template.h"

namespace PoolEffects::Player {

DRAWFIX_REGISTER_COMPONENT(CompositePlayer);

void CompositePlayer::Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) {
    EffectPlayer::Play(parent, pos, rot);
    for (auto* child : m_effects) {
        if (!child) continue;
        child->SetEffectManager(GetEffectManager());
        // Must be set before Play, so that the empty placement passed there does not move the
        // child.
        child->DontChangeTransform = true;
        child->Play(nullptr, {}, 0);
    }
}

void CompositePlayer::Stop() {
    for (auto* child : m_effects) {
        if (!child) continue;
        child->DontChangeTransform = true;
        child->Stop();
    }
    EffectPlayer::Stop();
}

void CompositePlayer::Fade() {
    for (auto* child : m_effects)
        if (child) child->Fade();
}

void CompositePlayer::SetState(EffectType et, bool state) {
    for (auto* child : m_effects)
        if (child) child->SetState(et, state);
}

bool CompositePlayer::IsPlaying() const {
    return std::any_of(m_effects.begin(), m_effects.end(), [](const EffectPlayer* c) { return c && c->IsPlaying(); });
}

void CompositePlayer::VisitFields(engine::FieldVisitor& v) {
    v("m_effects", m_effects);
    // An entry for itself would make Play, Stop and IsPlaying call themselves without end.
    std::erase(m_effects, this); // a player never plays itself
}

} // namespace PoolEffects::Player
