/*
 * Loads the rows of the effects table through a field visitor, and searches and bulk-edits them in
 * list order, so the first matching row wins.
 */
#include "game/effects/pool/EffectsProperties.h"

#include <limits>

namespace PoolEffects {

void EffectProperty::VisitFields(engine::FieldVisitor& v) {
    v("m_effectName", m_effectName)("m_effectPath", m_effectPath)("m_isStatic", m_isStatic);
    v("m_staticCount", m_staticCount);
    // The enums pass through local ints that start at the current values, so a field the visitor
    // leaves untouched keeps its setting. The bounds match the enumerators, 0 to 1 and 0 to 3.
    int place = static_cast<int>(m_gamePlace), priority = static_cast<int>(m_priority);
    v("m_gamePlace", place, engine::Within{0, 1})("m_priority", priority, engine::Within{0, 3});
    m_gamePlace = static_cast<GamePlace>(place);
    m_priority = static_cast<PriorityType>(priority);
    v("m_maxCount", m_maxCount);
    // A loaded count of -5 becomes 0. Only loading clamps; SetMaxCount stores its argument as
    // given.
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

// The pointer leads into the vector, so adding, removing or sorting rows can invalidate it or
// leave it on another row.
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

void EffectsProperties::VisitFields(engine::FieldVisitor& v) {
    v("m_effectProperties", m_effectProperties);
}

} // namespace PoolEffects
