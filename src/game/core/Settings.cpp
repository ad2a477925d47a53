/*
 * Lists the settings classes' fields for the engine's visitor, each as a key and the member
 * itself. The keys are separate literals, so renaming a member leaves its key unchanged. The
 * social settings also check their values after the visit.
 */
#include "game/core/Settings.h"

#include "engine/Log.h"
#include "game/core/Animation.h"

void CoinsConfig::VisitFields(engine::FieldVisitor& v) {
    v("m_startingCoins", m_startingCoins)("m_hintCost", m_hintCost)("m_getCoinsGift", m_getCoinsGift);
    v("m_coinsSprite", m_coinsSprite);
}

void EffectConfig::VisitFields(engine::FieldVisitor& v) {
    v("FlyCoinPrefab", FlyCoinPrefab)("m_levelShowAnimation", m_levelShowAnimation);
    v("m_levelHideAnimation", m_levelHideAnimation)("m_slideInConfig", m_slideInConfig);
    v("m_slideOutConfig", m_slideOutConfig);
}

void AdConfigs::VisitFields(engine::FieldVisitor& v) {
    v("levelWithAds", levelWithAds)("adsPeriod", adsPeriod);
}

void SocialConfig::VisitFields(engine::FieldVisitor& v) {
    v("m_facebookPage", m_facebookPage)("m_instagramPage", m_instagramPage)("m_marketPage", m_marketPage);
    // Only web addresses open; anything else is no page at all, and its button stays hidden.
    for (auto* page : {&m_facebookPage, &m_instagramPage, &m_marketPage}) {
        // rfind from position 0 can match only at the front, so this is a prefix test: a bare host
        // name is logged and cleared, while an empty page is skipped without a warning.
        if (page->empty() || page->rfind("https://", 0) == 0 || page->rfind("http://", 0) == 0) continue;
        engine::Log::Warning("Social page address '" + *page + "' is not a web address; it is left out.");
        page->clear();
    }
}

void RateUsConfig::VisitFields(engine::FieldVisitor& v) {
    v("rateUsImage", rateUsImage)("rateUsLevel", rateUsLevel)("m_delayAfterLineGood", m_delayAfterLineGood);
}
