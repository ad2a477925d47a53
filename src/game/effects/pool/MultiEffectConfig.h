#pragma once
// A list of effect configs of which one is chosen for each play, by a selector
// (by default a uniform random pick).
//
// Component fields: "m_effects" (a list of config records).
#include <functional>
#include <vector>

#include "game/effects/pool/EffectConfig.h"

namespace PoolEffects::Player::Utils {

class MultiEffectConfig {
public:
    using Config = ::PoolEffects::Configs::EffectConfig;
    using Selector = std::function<Config*(std::vector<Config>&)>;

    std::vector<Config> m_effects;
    Selector m_curEffectSelector;

    // The selector in use: the one set, else DefaulSelector.
    Selector EffectSelector() const;
    void SetEffectSelector(Selector selector) { m_curEffectSelector = std::move(selector); }
    // The current player of the first config that has one.
    EffectPlayer* CurrentEffectPlayer() const;

    // The selected config, at its parent's placement without a parent.
    EffectPlayer* PlayEffectInPos();
    // The selected config, under its parent.
    EffectPlayer* PlayEffect();
    void StopEffect();
    void FadeEffect();

    // A uniform random index; -1 for an empty list.
    static int DefaulSelectorIndex(const std::vector<Config>& effects);
    static Config* DefaulSelector(std::vector<Config>& effects);

private:
    Config* Selected();
};

} // namespace PoolEffects::Player::Utils

namespace PoolEffects::Configs::Player::Utils {

class MultiEffectConfigComponent : public engine::Component {
public:
    using MultiEffectConfig = ::PoolEffects::Player::Utils::MultiEffectConfig;
    MultiEffectConfig m_effects;

    ::PoolEffects::Player::EffectPlayer* CurrentEffectPlayer() const { return m_effects.CurrentEffectPlayer(); }
    MultiEffectConfig::Selector EffectSelector() const { return m_effects.EffectSelector(); }
    void SetEffectSelector(MultiEffectConfig::Selector selector) { m_effects.SetEffectSelector(std::move(selector)); }
    ::PoolEffects::Player::EffectPlayer* PlayEffectInPos() { return m_effects.PlayEffectInPos(); }
    ::PoolEffects::Player::EffectPlayer* PlayEffect() { return m_effects.PlayEffect(); }
    void StopEffect() { m_effects.StopEffect(); }
    void FadeEffect() { m_effects.FadeEffect(); }

    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace PoolEffects::Configs::Player::Utils
