#include "game/economy/CoinsConfig.h"

using engine::ReadField;

void CoinsConfig::Load(const engine::Json& j, engine::ConfigStore&) {
    ReadField(j, "m_startingCoins", m_startingCoins);
    ReadField(j, "m_hintCost", m_hintCost);
    ReadField(j, "m_getCoinsGift", m_getCoinsGift);
    ReadField(j, "m_coinsSprite", m_coinsSprite);
}
