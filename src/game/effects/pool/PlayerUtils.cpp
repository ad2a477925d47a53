/*
 * Gives effect objects three helpers: one trails its former parent from the scene root, one plays
 * clips, and one plays pooled effects by list index. For effects, field loading resolves the
 * manager and fills the config list, and both play methods pass through the same bounds check
 * before calling the manager.
 */
#include "game/effects/pool/PlayerUtils.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Template.h"
#include "game/effects/pool/EffectManager.h"

namespace PoolEffects::Player::Utils {

DRAWFIX_REGISTER_COMPONENT(TransformFollow);
DRAWFIX_REGISTER_COMPONENT(AnimationPlayerUtil);
DRAWFIX_REGISTER_COMPONENT(EffectPlayerUtil);

// ---- TransformFollow ----

void TransformFollow::OnEnable() {
    // The parent must be read before detaching, since afterwards there is none to remember.
    m_currentTransform = Object().Parent();
    Object().SetParent(nullptr, true);
}

void TransformFollow::OnDisable() {
    // The object is not put back under its parent; a later enable follows whatever parent it has
    // then.
    m_currentTransform.Reset();
}

void TransformFollow::LateUpdate() {
    if (!m_currentTransform || m_currentTransform->IsDestroyed()) return;
    auto p = Object().Position();
    auto followed = m_currentTransform->Position();
    // Depth stays the object's own: at z 5, following (3, 4, 0), it lands on (3, 4, 5).
    Object().SetPosition({followed.x, followed.y, p.z});
}

// ---- AnimationPlayerUtil ----

void AnimationPlayerUtil::Awake() {
    if (!m_animation) m_animation = Object().GetComponent<engine::ClipAnimation>();
}

void AnimationPlayerUtil::PlayCurAnim() {
    if (m_animation) m_animation->Play();
}

void AnimationPlayerUtil::PlayAnim(const std::string& animName) {
    if (m_animation) m_animation->Play(animName);
}

void AnimationPlayerUtil::VisitFields(engine::FieldVisitor& v) {
    v("m_animation", m_animation);
}

// ---- EffectPlayerUtil ----

const ::PoolEffects::Configs::EffectConfig* EffectPlayerUtil::At(int indexOfEffect) const {
    if (indexOfEffect < 0 || indexOfEffect >= static_cast<int>(m_effects.size())) {
        engine::Log::Warning("Effect index " + std::to_string(indexOfEffect) + " is outside the effect list.");
        return nullptr;
    }
    // Points into m_effects, so it must not be kept across a reload of the list.
    return &m_effects[indexOfEffect];
}

void EffectPlayerUtil::PlayEffectInPos(int indexOfEffect) {
    auto* config = At(indexOfEffect);
    if (!config || !m_effectManager) return;
    // The position is read once, at the call; a config without a parent plays at the origin.
    engine::Vec3 pos = config->m_parent ? config->m_parent->Position() : engine::Vec3{};
    m_effectManager->PlayEffect(config->m_effectName, GamePlace::Game, nullptr, pos, 0.f, 0);
}

void EffectPlayerUtil::PlayEffectInParent(int indexOfEffect) {
    auto* config = At(indexOfEffect);
    if (!config || !m_effectManager) return;
    m_effectManager->PlayEffect(config->m_effectName, GamePlace::Game, config->m_parent, {}, 0.f, 0);
}

void EffectPlayerUtil::InitWithEffectManager(::PoolEffects::EffectManager* effectManager) {
    // Reaches the configs only: the play methods keep using m_effectManager, set in VisitFields.
    for (auto& config : m_effects) config.InitWithEffectManager(effectManager);
}

void EffectPlayerUtil::VisitFields(engine::FieldVisitor& v) {
    m_effectManager = v.Resolve<::PoolEffects::EffectManager>();
    if (const auto* list = v.Custom("m_effects"))
        m_effects = ::PoolEffects::Configs::EffectConfig::LoadList(v, "m_effects", *list, Object());
}

} // namespace PoolEffects::Player::Utils
