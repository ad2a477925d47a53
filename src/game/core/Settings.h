#pragma once
// The small settings assets that carry only values.
#include <memory>
#include <string>
#include <vector>

#include "engine/ConfigStore.h"

namespace Animations {
class AnimationConfig;
}
namespace engine {
class Template;
}

class CoinsConfig {
public:
    int m_startingCoins = 0;
    int m_hintCost = 25;
    int m_getCoinsGift = 50;   // what the get-coins screen grants
    std::string m_coinsSprite; // nothing reads it
    int StartingCoins() const { return m_startingCoins; }
    void VisitFields(engine::FieldVisitor& v);
};

class GetCoinsConfig {
public:
    void VisitFields(engine::FieldVisitor&) {}
};

// The game's own effect settings (the pooled effects have a config of their own).
class EffectConfig {
public:
    std::string FlyCoinPrefab; // template path of the flying coin
    std::shared_ptr<Animations::AnimationConfig> m_levelShowAnimation;
    std::shared_ptr<Animations::AnimationConfig> m_levelHideAnimation;
    std::shared_ptr<Animations::AnimationConfig> m_slideInConfig;
    std::shared_ptr<Animations::AnimationConfig> m_slideOutConfig;
    void VisitFields(engine::FieldVisitor& v);
};

class AdConfigs {
public:
    std::vector<int> levelWithAds;
    int adsPeriod = 0;
    void VisitFields(engine::FieldVisitor& v);
};

class SocialConfig {
public:
    std::string m_facebookPage, m_instagramPage, m_marketPage;
    const std::string& FacebookPage() const { return m_facebookPage; }
    const std::string& InstagramPage() const { return m_instagramPage; }
    const std::string& MarketPage() const { return m_marketPage; }
    void VisitFields(engine::FieldVisitor& v);
};

class RateUsConfig {
public:
    std::string rateUsImage; // nothing reads it
    int rateUsLevel = 0;
    float m_delayAfterLineGood = 0;
    float Delay() const { return m_delayAfterLineGood; }
    void VisitFields(engine::FieldVisitor& v);
};
