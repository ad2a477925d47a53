#pragma once
// An effect made of other players, usually on child objects of the template.
// Only the composite is placed and parked; its children stay where they are.
//
// Fields: "m_effects" (references to objects or their players).
#include <vector>

#include "game/effects/pool/EffectPlayer.h"

namespace PoolEffects::Player {

class CompositePlayer : public EffectPlayer {
public:
    std::vector<EffectPlayer*> m_effects;

    void Play(engine::SceneObject* parent, engine::Vec3 pos, float rot) override;
    void Stop() override;
    void Fade() override;
    void SetState(EffectType et, bool state) override;
    bool IsPlaying() const override;
    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace PoolEffects::Player
