/*
 * Routes each play to one config picked by the selector, while stop and fade go to the whole list.
 * The pick is not remembered, so the current player is found by scanning the configs in order. The
 * component at the end fills the list from its authored records.
 */
#include "game/effects/pool/MultiEffectConfig.h"

#include <nlohmann/json.hpp>

#include "engine/Random.h"
#include "engine/Template.h"

namespace PoolEffects::Player::Utils {

MultiEffectConfig::Selector MultiEffectConfig::EffectSelector() const {
    return m_curEffectSelector ? m_curEffectSelector : Selector(&MultiEffectConfig::DefaulSelector);
}

int MultiEffectConfig::DefaulSelectorIndex(const std::vector<Config>& effects) {
    if (effects.empty()) return -1;
    // The result indexes the list directly: three configs give 0, 1 or 2. An empty list has no
    // valid index and is handled above.
    return engine::Random::Range(0, static_cast<int>(effects.size()));
}

MultiEffectConfig::Config* MultiEffectConfig::DefaulSelector(std::vector<Config>& effects) {
    int index = DefaulSelectorIndex(effects);
    return index < 0 ? nullptr : &effects[index];
}

// Runs the selector anew on each call, so two plays in a row can use different configs. A null
// result means nothing is played.
MultiEffectConfig::Config* MultiEffectConfig::Selected() { return EffectSelector()(m_effects); }

EffectPlayer* MultiEffectConfig::PlayEffectInPos() {
    auto* config = Selected();
    return config ? config->PlayEffectInPos() : nullptr;
}

EffectPlayer* MultiEffectConfig::PlayEffect() {
    auto* config = Selected();
    return config ? config->PlayEffect() : nullptr;
}

void MultiEffectConfig::StopEffect() {
    for (auto& config : m_effects) config.StopEffect();
}

void MultiEffectConfig::FadeEffect() {
    for (auto& config : m_effects)
        if (config.CurrentEffectPlayer()) config.FadeEffect();
}

EffectPlayer* MultiEffectConfig::CurrentEffectPlayer() const {
    for (const auto& config : m_effects)
        if (auto* player = config.CurrentEffectPlayer()) return player;
    return nullptr;
}

} // namespace PoolEffects::Player::Utils

namespace PoolEffects::Configs::Player::Utils {

DRAWFIX_REGISTER_COMPONENT(MultiEffectConfigComponent);

void MultiEffectConfigComponent::VisitFields(engine::FieldVisitor& v) {
    // Without a custom "m_effects" value the present list is kept.
    if (const auto* list = v.Custom("m_effects"))
        m_effects.m_effects = ::PoolEffects::Configs::EffectConfig::LoadList(v, "m_effects", *list, Object());
}

} // namespace PoolEffects::Configs::Player::Utils
