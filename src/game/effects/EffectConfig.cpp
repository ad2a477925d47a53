/*
 * Reads the coin's template path and the four level animations by field name; the header only
 * forward-declares the animations' type.
 */
#include "game/effects/EffectConfig.h"

#include "game/core/AnimationConfig.h"

void EffectConfig::VisitFields(engine::FieldVisitor& v) {
    v("FlyCoinPrefab", FlyCoinPrefab)("m_levelShowAnimation", m_levelShowAnimation);
    v("m_levelHideAnimation", m_levelHideAnimation)("m_slideInConfig", m_slideInConfig);
    v("m_slideOutConfig", m_slideOutConfig);
}
