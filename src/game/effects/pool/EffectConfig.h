#pragma once
// The record a scene object or a screen keeps for its own pooled effect: what to
// play, where, with which pool, and the player running now. The record forgets
// its player the moment anybody stops it (the pool taking it back included).
//
// In a template: { "m_effectName": "WinStars", "m_parent": "@Stars" }.
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "game/effects/pool/EffectPlayer.h"

namespace PoolEffects {
class EffectManager;
}

namespace PoolEffects::Configs {

class EffectConfig : public engine::Trackable {
public:
    using EffectPlayer = ::PoolEffects::Player::EffectPlayer;

    std::string m_effectName;
    engine::SceneObject* m_parent = nullptr;
    ::PoolEffects::EffectManager* m_effectManager = nullptr;
    std::string m_suffixedName;
    std::string m_curSuffix;

    EffectConfig() = default;
    EffectConfig(std::string effectName, engine::SceneObject* parent);
    // A copy names the same effect and starts with no player; a move takes the player along.
    EffectConfig(const EffectConfig& other);
    EffectConfig(EffectConfig&& other) noexcept;
    EffectConfig& operator=(const EffectConfig& other);
    EffectConfig& operator=(EffectConfig&& other) noexcept;
    ~EffectConfig();

    engine::SceneObject* ConfigParent() const { return m_parent; }
    void SetConfigParent(engine::SceneObject* parent) { m_parent = parent; }
    EffectPlayer* CurrentEffectPlayer() const;
    void SetCurrentEffectPlayer(EffectPlayer* player);
    bool IsPlaying() const;

    // Under the parent.
    EffectPlayer* PlayEffect();
    // At the parent's world placement, without a parent.
    EffectPlayer* PlayEffectInPos();
    void StopEffect();
    void FadeEffect();
    void SetSuffix(const std::string& suffix);
    void InitWithEffectManager(::PoolEffects::EffectManager* effectManager) { m_effectManager = effectManager; }
    void OnCurrentEffectStoped(EffectPlayer* effectPlayer);

    // Name and parent from a template's fields; the manager is the container's.
    void VisitFields(engine::FieldVisitor& v);
    // The records of a list field; their parent defaults to owner.
    static std::vector<EffectConfig> LoadList(engine::FieldVisitor& v, const char* key, const nlohmann::json& records,
                                              engine::SceneObject& owner);

private:
    EffectPlayer* Play(bool underParent);
    void CopySettings(const EffectConfig& other);
    // A player destroyed with its instance reads as none.
    engine::Ref<EffectPlayer> m_currentEffectPlayer;
};

// One config on a scene object, for authored events and screens.
//
// Fields: "m_effect" (a config record; its parent defaults to this object).
class EffectConfigComponent : public engine::Component {
public:
    EffectConfig m_effect;

    EffectConfig::EffectPlayer* PlayInParent() { return m_effect.PlayEffect(); }
    EffectConfig::EffectPlayer* PlayInPos() { return m_effect.PlayEffectInPos(); }
    void FadeEffect() { m_effect.FadeEffect(); }
    void InitWithEffectManager(::PoolEffects::EffectManager* effectManager) {
        m_effect.InitWithEffectManager(effectManager);
    }
    // A new config of that name under this object; it has no manager until one is given.
    void SetEffectName(const std::string& targetEffectName);

    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace PoolEffects::Configs
