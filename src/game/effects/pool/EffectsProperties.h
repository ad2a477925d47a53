/*
 * Keeps the table as a plain ordered vector of rows, filled by the field visitor or by Add. Name
 * and place together identify a row, but Add accepts duplicates, and Find and Remove then reach
 * only the first match, so row order matters. Rows are handed out by reference or pointer into the
 * vector, so callers must not hold them across a change of the list.
 */
#pragma once
// The effects table: one row per effect name and place, saying where its
// template lives and how its pool behaves.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ConfigStore.h"
#include "game/effects/pool/EffectTypes.h"

namespace PoolEffects {

// Marks a serialized string field that holds an effect name.
struct EffectNameAttribute {};

class EffectProperty {
public:
    std::string m_effectName;
    std::string m_effectPath;
    bool m_isStatic = false;
    int32_t m_staticCount = 0;
    GamePlace m_gamePlace = GamePlace::Game;
    PriorityType m_priority = PriorityType::Time;
    int32_t m_maxCount = 3;

    EffectProperty() = default;
    // Leaves the row non-static with a static count of 0; a static pool needs both set afterwards.
    EffectProperty(std::string effectName, std::string effectPath, GamePlace place, int32_t maxCount,
                   PriorityType priorityType)
        : m_effectName(std::move(effectName)), m_effectPath(std::move(effectPath)), m_gamePlace(place),
          m_priority(priorityType), m_maxCount(maxCount) {}

    bool IsStatic() const { return m_isStatic; }
    void SetIsStatic(bool value) { m_isStatic = value; }
    int32_t StaticCount() const { return m_staticCount; }
    GamePlace GetGamePlace() const { return m_gamePlace; }
    const std::string& EffectName() const { return m_effectName; }
    // An empty path means the template goes by the effect's name: "Spark" with no path gives
    // "Spark", and with path "Fire/Spark" gives "Fire/Spark".
    const std::string& EffectPath() const { return m_effectPath.empty() ? m_effectName : m_effectPath; }
    PriorityType GetPriorityType() const { return m_priority; }
    int32_t MaxCount() const { return m_maxCount; }
    void SetMaxCount(int32_t value) { m_maxCount = value; }

    void SetEditorEffectPath(std::string effectPath) { m_effectPath = std::move(effectPath); }
    // Clearing a path equal to the name changes nothing for readers, because EffectPath() then
    // falls back to the same text.
    void FixAssetPath() {
        if (m_effectPath == m_effectName) m_effectPath.clear();
    }
    void VisitFields(engine::FieldVisitor& v);
};

class EffectsProperties {
public:
    std::vector<EffectProperty> m_effectProperties;

    // The index is not checked and must be below Count().
    EffectProperty& Item(size_t index) { return m_effectProperties[index]; }
    const EffectProperty& Item(size_t index) const { return m_effectProperties[index]; }
    size_t Count() const { return m_effectProperties.size(); }
    void Add(EffectProperty row) { m_effectProperties.push_back(std::move(row)); }
    // Removes the first row with this name and place.
    bool Remove(const std::string& name, GamePlace place);
    EffectProperty* Find(const std::function<bool(const EffectProperty&)>& match);
    // The sort is stable, so rows that compare equal, duplicates included, keep their order. The
    // predicate must be a strict ordering that returns false for equal rows.
    void Sort(const std::function<bool(const EffectProperty&, const EffectProperty&)>& less) {
        std::stable_sort(m_effectProperties.begin(), m_effectProperties.end(), less);
    }

    void EditorSetAllNotStaticMax();
    void EditorSetMaxTo1();
    void EditorClearAllStatic();

    void VisitFields(engine::FieldVisitor& v);
};

} // namespace PoolEffects
