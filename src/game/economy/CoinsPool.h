#pragma once
// A weighted pool of coin rewards: each pick chooses one entry by its weight.
//
// { "m_pool": [ { "m_value": 10, "m_weight": 3 }, { "m_value": 25 } ] }
// An empty pool gives an entry of 0 coins (and says so in the log).
#include <vector>

#include "engine/ConfigStore.h"

class CoinsPool {
public:
    class Entry {
    public:
        int m_value = 0;
        float m_weight = 1;
        void VisitFields(engine::FieldVisitor& v) { v("m_value", m_value)("m_weight", m_weight); }
        int Value() const { return m_value; }
        float Weight() const { return m_weight; }
    };

    std::vector<Entry> m_pool;

    Entry GetRandomEntry() const;
    int PickRandom() const { return GetRandomEntry().Value(); }
    // The entry a draw r in [0, total weight] lands on.
    Entry EntryAt(float r) const;
    float TotalWeight() const;
    void VisitFields(engine::FieldVisitor& v);
};
