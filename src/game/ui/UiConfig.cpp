#include "game/ui/UiConfig.h"

#include "engine/Log.h"
#include "engine/Template.h"
#include "game/core/AnimationConfig.h"
#include "game/ui/screens/ConnectionErrorConfig.h"

namespace {

UiConfig::TemplateList ReadTemplates(const engine::Json& j, const char* key) {
    UiConfig::TemplateList out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_array()) {
        engine::Log::Error(std::string("UiConfig: '") + key + "' is not a list of templates.");
        return out;
    }
    for (const auto& value : *it)
        if (auto t = UiConfig::ReadTemplate(value)) out.push_back(std::move(t));
    return out;
}

} // namespace

std::shared_ptr<engine::Template> UiConfig::ReadTemplate(const engine::Json& value) {
    if (value.is_object()) return engine::Template::FromJson(value, "");
    if (!value.is_string()) return nullptr;
    std::string path = value.get<std::string>();
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    if (!engine::Assets::IsSafeRelative(path)) {
        engine::Log::Error("UiConfig: the template path '" + path + "' is not a safe asset path.");
        return nullptr;
    }
    return engine::Template::Load(path);
}

void UiConfig::Load(const engine::Json& j, engine::ConfigStore& store) {
    engine::ReadField(j, "m_showFakeLoading", m_showFakeLoading);
    if (auto it = j.find("m_inputSystemPrefab"); it != j.end()) m_inputSystemPrefab = ReadTemplate(*it);
    m_uiPrefabs = ReadTemplates(j, "m_uiPrefabs");
    m_challengeUiPrefabs = ReadTemplates(j, "m_challengeUiPrefabs");
    m_coinsUiPrefabs = ReadTemplates(j, "m_coinsUiPrefabs");
    engine::ReadField(j, "m_burgerMaxRotation", m_burgerMaxRotation);
    engine::ReadField(j, "m_burgerHideAlpha", m_burgerHideAlpha);
    m_burgerRotation = store.RefOrInline<Animations::AnimationConfig>(j, "m_burgerRotation");
    m_settingsGroupSlide = store.RefOrInline<Animations::AnimationConfig>(j, "m_settingsGroupSlide");
    m_burgerAlpha = store.RefOrInline<Animations::AnimationConfig>(j, "m_burgerAlpha");
    m_noConnectionError = store.RefOrInline<ConnectionErrorConfig>(j, "m_noConnectionError");
    m_badConnectionError = store.RefOrInline<ConnectionErrorConfig>(j, "m_badConnectionError");
}
