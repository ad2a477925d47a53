#pragma once
// How screen templates name the shared pieces they use: configuration assets by
// asset path (a leading '/' is allowed and means the same, the asset root), and
// components of the template by "@path", defaulting to the one on the object.
#include <memory>
#include <string>
#include <vector>

#include "engine/Template.h"
#include "game/core/AppManager.h"

namespace UI {

// The configuration asset named by the string at key; empty when absent or unsafe.
template <typename T> std::shared_ptr<T> ConfigRef(const engine::Json& fields, const char* key) {
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_string()) return nullptr;
    std::string path = it->get<std::string>();
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    if (path.empty() || !engine::Assets::IsSafeRelative(path)) return nullptr;
    return ProjectContext::Store().Get<T>(path);
}

// A component of the template named by "@path" at key; none when absent.
template <typename T>
T* ComponentField(const engine::Json& fields, const char* key, engine::TemplateContext& ctx) {
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : ctx.ComponentRef<T>(*it);
}

// A component of the template: "@path" at key, else (key absent) the one on self.
template <typename T>
T* ComponentRefOr(const engine::Json& fields, const char* key, engine::TemplateContext& ctx,
                  const engine::SceneObject& self) {
    auto it = fields.find(key);
    if (it == fields.end()) return self.GetComponent<T>();
    return ctx.ComponentRef<T>(*it);
}

// Components of the template named by an array of "@path" at key, in order; missing ones are skipped.
template <typename T>
std::vector<T*> ComponentRefs(const engine::Json& fields, const char* key, engine::TemplateContext& ctx) {
    std::vector<T*> out;
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_array()) return out;
    for (const auto& ref : *it)
        if (auto* c = ctx.ComponentRef<T>(ref)) out.push_back(c);
    return out;
}

} // namespace UI
