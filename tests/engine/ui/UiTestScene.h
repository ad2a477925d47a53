#pragma once
// Builds UI scenes for tests from inline templates.
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"

namespace uitest {

// One child written in braces, {child}, arrives as an array with g++ and as the child
// itself with clang; either way it is a list here.
inline nlohmann::json AsList(nlohmann::json items) {
    return items.is_object() ? nlohmann::json::array({std::move(items)}) : items;
}

inline engine::SceneObject* Instantiate(engine::Engine& engine, const nlohmann::json& json) {
    return engine::Template::FromJson(json, "")->Instantiate(engine.ActiveScene());
}

// A root canvas covering the 1080 x 1920 screen, with the given sorting order and children.
inline nlohmann::json CanvasJson(const std::string& name, int order, nlohmann::json children) {
    return {{"name", name},
            {"components", {{{"type", "Canvas"}, {"m_sortingOrder", order}}, {{"type", "RectTransform"}}}},
            {"children", AsList(std::move(children))}};
}

// A rect anchored at the parent's bottom-left corner: x, y, w, h in canvas units.
inline nlohmann::json BoxJson(const std::string& name, float x, float y, float w, float h,
                              nlohmann::json extra = nlohmann::json::array(),
                              nlohmann::json children = nlohmann::json::array()) {
    nlohmann::json components = {{{"type", "RectTransform"},
                                  {"m_anchorMin", {0, 0}},
                                  {"m_anchorMax", {0, 0}},
                                  {"m_pivot", {0, 0}},
                                  {"m_anchoredPosition", {x, y}},
                                  {"m_sizeDelta", {w, h}}}};
    for (auto& c : AsList(std::move(extra))) components.push_back(c);
    return {{"name", name}, {"components", components}, {"children", AsList(std::move(children))}};
}

} // namespace uitest
