#include "game/effects/pool/EffectsProperties.h"

#include <limits>

namespace PoolEffects {

void EffectProperty::Load(const engine::Json& j) {
    engine::ReadField(j, "m_effectName", m_effectName);
    engine::ReadField(j, "m_effectPath", m_effectPath);
    engine::ReadField(j, "m_isStatic", m_isStatic);
    engine::ReadField(j, "m_staticCount", m_staticCount);
    int place = static_cast<int>(m_gamePlace), priority = static_cast<int>(m_priority);
    engine::ReadField(j, "m_gamePlace", place);
    engine::ReadField(j, "m_priority", priority);
    if (place == 0 || place == 1) m_gamePlace = static_cast<GamePlace>(place);
    if (priority >= 0 && priority <= 3) m_priority = static_cast<PriorityType>(priority);
    engine::ReadField(j, "m_maxCount", m_maxCount);
    if (m_maxCount < 0) m_maxCount = 0;
    if (m_staticCount < 0) m_staticCount = 0;
}

bool EffectsProperties::Remove(const std::string& name, GamePlace place) {
    auto it = std::find_if(m_effectProperties.begin(), m_effectProperties.end(), [&](const EffectProperty& p) {
        return p.m_effectName == name && p.m_gamePlace == place;
    });
    if (it == m_effectProperties.end()) return false;
    m_effectProperties.erase(it);
    return true;
}

EffectProperty* EffectsProperties::Find(const std::function<bool(const EffectProperty&)>& match) {
    for (auto& p : m_effectProperties)
        if (match(p)) return &p;
    return nullptr;
}

void EffectsProperties::EditorSetAllNotStaticMax() {
    for (auto& p : m_effectProperties) {
        p.m_maxCount = std::numeric_limits<int32_t>::max();
        p.m_isStatic = false;
    }
}

void EffectsProperties::EditorSetMaxTo1() {
    for (auto& p : m_effectProperties) p.m_maxCount = 1;
}

void EffectsProperties::EditorClearAllStatic() {
    for (auto& p : m_effectProperties) p.m_isStatic = false;
}

void EffectsProperties::Load(const engine::Json& j, engine::ConfigStore&) {
    auto it = j.find("m_effectProperties");
    if (it == j.end() || !it->is_array()) return;
    for (const auto& row : *it) {
        if (!row.is_object()) continue;
        EffectProperty p;
        p.Load(row);
        m_effectProperties.push_back(std::move(p));
    }
}

} // namespace PoolEffects
