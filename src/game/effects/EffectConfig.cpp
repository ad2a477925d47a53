#include "game/effects/EffectConfig.h"

#include "game/core/AnimationConfig.h"

using engine::ReadField;

void EffectConfig::Load(const engine::Json& j, engine::ConfigStore& store) {
    ReadField(j, "FlyCoinPrefab", FlyCoinPrefab);
    m_levelShowAnimation = store.RefOrInline<Animations::AnimationConfig>(j, "m_levelShowAnimation");
    m_levelHideAnimation = store.RefOrInline<Animations::AnimationConfig>(j, "m_levelHideAnimation");
    m_slideInConfig = store.RefOrInline<Animations::AnimationConfig>(j, "m_slideInConfig");
    m_slideOutConfig = store.RefOrInline<Animations::AnimationConfig>(j, "m_slideOutConfig");
}
