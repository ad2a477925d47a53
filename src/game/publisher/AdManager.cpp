/*
 * Reads the ad settings through the configuration, answering an empty list and a period of 0 while
 * the configuration or its ad record is null.
 */
#include "game/publisher/AdManager.h"

#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/publisher/AdConfigs.h"

DRAWFIX_REGISTER_COMPONENT(NativeAdClickHandler);

void AdManager::VisitFields(engine::FieldVisitor& v) {
    v("config", config);
}

std::vector<int> AdManager::AdsLevels() const {
    return config && config->m_ads ? config->m_ads->levelWithAds : std::vector<int>{};
}

int AdManager::AdsPeriod() const { return config && config->m_ads ? config->m_ads->adsPeriod : 0; }
