#pragma once
// Template field helpers the mode screens share.
#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/Template.h"

namespace UI {

// An object of the template named by "@path" at key; none when absent.
inline engine::SceneObject* ObjectField(const nlohmann::json& fields, const char* key, engine::TemplateContext& ctx) {
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : ctx.ObjectRef(*it);
}

// A vector given as [x, y] or [x, y, z]; the fallback when absent or malformed.
inline engine::Vec3 Vec3Field(const nlohmann::json& fields, const char* key, engine::Vec3 fallback = {}) {
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_array() || it->size() < 2) return fallback;
    for (const auto& v : *it)
        if (!v.is_number()) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() > 2 ? (*it)[2].get<float>() : 0.f};
}

inline void SetActive(engine::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

} // namespace UI
