#include "game/core/Settings.h"

#include "engine/Log.h"
#include "game/core/Animation.h"

using engine::ReadField;

void CoinsConfig::Load(const engine::Json& j, engine::ConfigStore&) {
    ReadField(j, "m_startingCoins", m_startingCoins);
    ReadField(j, "m_hintCost", m_hintCost);
    ReadField(j, "m_getCoinsGift", m_getCoinsGift);
    ReadField(j, "m_coinsSprite", m_coinsSprite);
}

void EffectConfig::Load(const engine::Json& j, engine::ConfigStore& store) {
    ReadField(j, "FlyCoinPrefab", FlyCoinPrefab);
    m_levelShowAnimation = store.RefOrInline<Animations::AnimationConfig>(j, "m_levelShowAnimation");
    m_levelHideAnimation = store.RefOrInline<Animations::AnimationConfig>(j, "m_levelHideAnimation");
    m_slideInConfig = store.RefOrInline<Animations::AnimationConfig>(j, "m_slideInConfig");
    m_slideOutConfig = store.RefOrInline<Animations::AnimationConfig>(j, "m_slideOutConfig");
}

void AdConfigs::Load(const engine::Json& j, engine::ConfigStore&) {
    ReadField(j, "levelWithAds", levelWithAds);
    ReadField(j, "adsPeriod", adsPeriod);
}

void SocialConfig::Load(const engine::Json& j, engine::ConfigStore&) {
    ReadField(j, "m_facebookPage", m_facebookPage);
    ReadField(j, "m_instagramPage", m_instagramPage);
    ReadField(j, "m_marketPage", m_marketPage);
    // Only web addresses open; anything else is no page at all, and its button stays hidden.
    for (auto* page : {&m_facebookPage, &m_instagramPage, &m_marketPage}) {
        if (page->empty() || page->rfind("https://", 0) == 0 || page->rfind("http://", 0) == 0) continue;
        engine::Log::Warning("Social page address '" + *page + "' is not a web address; it is left out.");
        page->clear();
    }
}

void RateUsConfig::Load(const engine::Json& j, engine::ConfigStore&) {
    ReadField(j, "rateUsImage", rateUsImage);
    ReadField(j, "rateUsLevel", rateUsLevel);
    ReadField(j, "m_delayAfterLineGood", m_delayAfterLineGood);
}
