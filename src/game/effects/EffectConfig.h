#pragma once
// The game's own effect settings (the pooled effects have a config of their own).
#include <memory>
#include <string>

#include "engine/ConfigStore.h"

namespace Animations {
class AnimationConfig;
}

class EffectConfig {
public:
    std::string FlyCoinPrefab; // template path of the flying coin
    std::shared_ptr<Animations::AnimationConfig> m_levelShowAnimation;
    std::shared_ptr<Animations::AnimationConfig> m_levelHideAnimation;
    std::shared_ptr<Animations::AnimationConfig> m_slideInConfig;
    std::shared_ptr<Animations::AnimationConfig> m_slideOutConfig;
    void VisitFields(engine::FieldVisitor& v);
};
