#include "game/economy/CoinsPool.h"

#include "engine/Log.h"
#include "engine/Random.h"

float CoinsPool::TotalWeight() const {
    float total = 0;
    for (const auto& entry : m_pool)
        total += entry.m_weight;
    return total;
}

CoinsPool::Entry CoinsPool::EntryAt(float r) const {
    if (m_pool.empty()) {
        engine::Log::Warning("A coin pool without entries gives no coins.");
        return {};
    }
    for (const auto& entry : m_pool) {
        r -= entry.m_weight;
        if (r < 0) return entry;
    }
    // A draw of exactly the total (or rounding that left r at or above 0) lands on the last entry.
    return m_pool.back();
}

CoinsPool::Entry CoinsPool::GetRandomEntry() const {
    return EntryAt(engine::Random::RangeInclusive(0.f, TotalWeight()));
}

void CoinsPool::VisitFields(engine::FieldVisitor& v) {
    m_pool.clear();
    v("m_pool", m_pool);
}
