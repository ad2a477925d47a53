/*
 * Starts a named effect through the effect manager and follows the player it got until that player
 * stops or fades. Changes of the followed player go through SetCurrentEffectPlayer, which keeps
 * the stop subscription in step with the pointer. A manager must be set before a play can return a
 * player.
 */
#include "game/effects/pool/EffectConfig.h"

#include <nlohmann/json.hpp>

#include "engine/Template.h"
#include "game/effects/pool/EffectManager.h"

namespace PoolEffects::Configs {

DRAWFIX_REGISTER_COMPONENT(EffectConfigComponent);

EffectConfig::EffectConfig(std::string effectName, engine::SceneObject* parent)
    : m_effectName(std::move(effectName)), m_parent(parent) {}

// Leaves the player out: the stop subscription belongs to one record, so each caller decides who
// holds it.
void EffectConfig::CopySettings(const EffectConfig& o) {
    m_effectName = o.m_effectName;
    m_parent = o.m_parent;
    m_effectManager = o.m_effectManager;
    m_suffixedName = o.m_suffixedName;
    m_curSuffix = o.m_curSuffix;
}

EffectConfig::EffectConfig(const EffectConfig& o) : engine::Trackable() { CopySettings(o); }

EffectConfig::EffectConfig(EffectConfig&& o) noexcept : engine::Trackable() {
    CopySettings(o);
    // The new record subscribes itself before the old one lets go; copying the pointer alone would
    // leave the stop event with the old record.
    SetCurrentEffectPlayer(o.CurrentEffectPlayer());
    o.SetCurrentEffectPlayer(nullptr);
}

EffectConfig& EffectConfig::operator=(const EffectConfig& o) {
    if (this == &o) return *this;
    // Only forgets the player; the effect itself runs on.
    SetCurrentEffectPlayer(nullptr);
    CopySettings(o);
    return *this;
}

EffectConfig& EffectConfig::operator=(EffectConfig&& o) noexcept {
    // Without this check a self-move would end by clearing its own player.
    if (this == &o) return *this;
    CopySettings(o);
    SetCurrentEffectPlayer(o.CurrentEffectPlayer());
    o.SetCurrentEffectPlayer(nullptr);
    return *this;
}

EffectConfig::~EffectConfig() { SetCurrentEffectPlayer(nullptr); }

EffectConfig::EffectPlayer* EffectConfig::CurrentEffectPlayer() const {
    return m_currentEffectPlayer.Get();
}

void EffectConfig::SetCurrentEffectPlayer(EffectPlayer* player) {
    // Unsubscribing first means that setting the same player again still leaves one subscription.
    if (auto* current = CurrentEffectPlayer()) current->EventBeforeStop.Unsubscribe(this, &EffectConfig::OnCurrentEffectStoped);
    m_currentEffectPlayer = player;
    if (player) player->EventBeforeStop.Subscribe(this, &EffectConfig::OnCurrentEffectStoped);
}

bool EffectConfig::IsPlaying() const {
    auto* player = CurrentEffectPlayer();
    return player && player->IsPlaying();
}

void EffectConfig::OnCurrentEffectStoped(EffectPlayer*) { SetCurrentEffectPlayer(nullptr); }

EffectConfig::EffectPlayer* EffectConfig::Play(bool underParent) {
    if (m_effectName.empty()) return nullptr;
    // Joined once and then kept: "Win" with suffix "2" plays "Win2". SetSuffix joins it anew.
    if (m_suffixedName.empty()) m_suffixedName = m_effectName + m_curSuffix;
    // Comes before the manager check, so a call without a manager still ends the running effect.
    StopEffect();
    if (!m_effectManager) return nullptr;
    EffectPlayer* player = nullptr;
    if (underParent) {
        player = m_effectManager->PlayEffect(m_suffixedName, GamePlace::Game, m_parent, {}, 0.f, 0);
    } else {
        // The placement is read once, so the effect does not follow the parent later. Without a
        // parent it plays at the origin, unrotated.
        engine::Vec3 pos = m_parent ? m_parent->Position() : engine::Vec3{};
        float rot = m_parent ? m_parent->Rotation() : 0.f;
        player = m_effectManager->PlayEffect(m_suffixedName, GamePlace::Game, nullptr, pos, rot, 0);
    }
    SetCurrentEffectPlayer(player);
    return player;
}

EffectConfig::EffectPlayer* EffectConfig::PlayEffect() { return Play(true); }

EffectConfig::EffectPlayer* EffectConfig::PlayEffectInPos() { return Play(false); }

void EffectConfig::StopEffect() {
    if (auto* player = CurrentEffectPlayer()) {
        player->Stop(); // its stop event already forgets it
        SetCurrentEffectPlayer(nullptr);
    }
}

void EffectConfig::FadeEffect() {
    if (auto* player = CurrentEffectPlayer()) {
        // The record lets go while the fade still runs, so IsPlaying is false at once and the next
        // play does not cut the fade short.
        player->Fade();
        SetCurrentEffectPlayer(nullptr);
    }
}

void EffectConfig::SetSuffix(const std::string& suffix) {
    if (suffix == m_curSuffix) return;
    m_curSuffix = suffix;
    // With an empty name the suffix is only stored, and Play joins it later. A running effect
    // keeps its old name.
    if (!m_effectName.empty()) m_suffixedName = m_effectName + suffix;
}

void EffectConfig::VisitFields(engine::FieldVisitor& v) {
    v("m_effectName", m_effectName)("m_parent", m_parent);
    m_effectManager = v.Resolve<::PoolEffects::EffectManager>();
}

std::vector<EffectConfig> EffectConfig::LoadList(engine::FieldVisitor& v, const char* key, const nlohmann::json& records,
                                                 engine::SceneObject& owner) {
    std::vector<EffectConfig> list;
    if (!records.is_array()) {
        v.Warn(key, "is not a list");
        return list;
    }
    for (const auto& record : records) {
        if (!record.is_object()) continue;
        auto& config = list.emplace_back();
        // Set before the fields are read, so that a record's own parent can replace it.
        config.m_parent = &owner;
        engine::FieldVisitor fields = v.Nested(record, key);
        config.VisitFields(fields);
        fields.ReportUnknownKeys();
    }
    return list;
}

void EffectConfigComponent::SetEffectName(const std::string& targetEffectName) {
    // Replaces the whole record, so the old player is forgotten but not stopped, and the suffix is
    // cleared.
    m_effect = EffectConfig(targetEffectName, &Object());
}

void EffectConfigComponent::VisitFields(engine::FieldVisitor& v) {
    m_effect.m_parent = &Object();
    v("m_effect", m_effect);
}

} // namespace PoolEffects::Configs
