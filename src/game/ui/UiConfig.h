#pragma once
// The screen settings: which screen templates are created at start-up (always,
// with the challenge mode, with the soft currency), the event system template,
// and the animations and texts a few screens share.
//
// Templates are asset paths ("ui/screens/Header.json", or with a leading '/') or
// inline template objects.
#include <memory>
#include <vector>

#include "engine/ConfigStore.h"

namespace Animations {
class AnimationConfig;
}
namespace engine {
class Template;
}
class ConnectionErrorConfig;

class UiConfig {
public:
    using TemplateList = std::vector<std::shared_ptr<engine::Template>>;

    bool m_showFakeLoading = false;
    std::shared_ptr<engine::Template> m_inputSystemPrefab;
    TemplateList m_uiPrefabs;
    TemplateList m_challengeUiPrefabs;
    TemplateList m_coinsUiPrefabs;
    float m_burgerMaxRotation = 0; // degrees
    float m_burgerHideAlpha = 1;   // not read
    std::shared_ptr<Animations::AnimationConfig> m_burgerRotation;
    std::shared_ptr<Animations::AnimationConfig> m_settingsGroupSlide;
    std::shared_ptr<Animations::AnimationConfig> m_burgerAlpha; // not read
    // The two variants of the connection popup.
    std::shared_ptr<ConnectionErrorConfig> m_noConnectionError;
    std::shared_ptr<ConnectionErrorConfig> m_badConnectionError;

    void VisitFields(engine::FieldVisitor& v);
};
