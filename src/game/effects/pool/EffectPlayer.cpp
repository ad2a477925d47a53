/*
 * Base start and stop of a pooled instance: play places it and switches it on, while stop tells
 * listeners, switches it off and hands it back to its manager's object.
 */
#include "game/effects/pool/EffectPlayer.h"

#include "game/effects/pool/EffectManager.h"

namespace PoolEffects::Player {

void EffectPlayer::Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) {
    SetIsPlaying(true);
    auto& object = Object();
    if (!DontChangeTransform) {
        if (object.Parent() != parent) object.SetParent(parent, false);
        if (!(object.LocalPosition() == pos)) object.SetLocalPosition(pos);
        if (object.LocalRotation() != rot) object.SetLocalRotation(rot);
    }
    object.SetActive(true);
}

void EffectPlayer::Stop() {
    EventBeforeStop.Raise(this);
    auto& object = Object();
    object.SetActive(false);
    // With no manager set, the object stays, inactive, under its current parent.
    if (!DontChangeTransform && m_effectManager) object.SetParent(&m_effectManager->Transform(), false);
    SetIsPlaying(false);
}

} // namespace PoolEffects::Player
