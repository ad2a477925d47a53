#pragma once
// The coin settings: the starting purse, the price of a hint and the get-coins gift.
#include <string>

#include "engine/ConfigStore.h"

class CoinsConfig {
public:
    int m_startingCoins = 0;
    int m_hintCost = 25;
    int m_getCoinsGift = 50;   // what the get-coins screen grants
    std::string m_coinsSprite; // nothing reads it
    int StartingCoins() const { return m_startingCoins; }
    void VisitFields(engine::FieldVisitor& v);
};
