/*
 * Binds the coin settings to their field names for loading.
 */
#include "game/economy/CoinsConfig.h"

void CoinsConfig::VisitFields(engine::FieldVisitor& v) {
    v("m_startingCoins", m_startingCoins)("m_hintCost", m_hintCost)("m_getCoinsGift", m_getCoinsGift);
    v("m_coinsSprite", m_coinsSprite);
}
