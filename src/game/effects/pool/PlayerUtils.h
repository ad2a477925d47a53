#pragma once
// Small helpers of effect templates: following a transform, and operations for
// authored events to play clips and pooled effects.
//
// TransformFollow: no fields. AnimationPlayerUtil: "m_animation" (reference;
// default: the clip animation on this object). EffectPlayerUtil: "m_effects"
// (config records); its manager is the pooled effects manager of the container.
#include <memory>
#include <string>
#include <vector>

#include "engine/ClipAnimation.h"
#include "engine/Ref.h"
#include "game/effects/pool/EffectConfig.h"

namespace PoolEffects::Player::Utils {

// While enabled, sits at the scene root and copies the world position of the
// object it was under.
class TransformFollow : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_currentTransform;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
};

class AnimationPlayerUtil : public engine::Component {
public:
    engine::ClipAnimation* m_animation = nullptr;

    void PlayCurAnim();
    void PlayAnim(const std::string& animName);
    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

class EffectPlayerUtil : public engine::Component {
public:
    ::PoolEffects::EffectManager* m_effectManager = nullptr;
    std::vector<::PoolEffects::Configs::EffectConfig> m_effects;

    // Plays config number indexOfEffect at its parent's world position; an index
    // outside the list is refused with a warning.
    void PlayEffectInPos(int indexOfEffect);
    void PlayEffectInParent(int indexOfEffect);
    void InitWithEffectManager(::PoolEffects::EffectManager* effectManager);
    void VisitFields(engine::FieldVisitor& v) override;

private:
    const ::PoolEffects::Configs::EffectConfig* At(int indexOfEffect) const;
};

} // namespace PoolEffects::Player::Utils
