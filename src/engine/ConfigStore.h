#pragma once
// Configuration assets: JSON files under the assets folder, each loaded once per
// path and type, and shared. A type T is loadable when it has
//   void Load(const engine::Json& json, engine::ConfigStore& store);
// which reads its fields and asks the store for the assets it references by path.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {

class ConfigStore {
public:
    template <typename T>
    std::shared_ptr<T> Get(const std::string& path) {
        auto key = std::make_pair(std::type_index(typeid(T)), path);
        if (auto it = m_cache.find(key); it != m_cache.end()) return std::static_pointer_cast<T>(it->second);
        auto asset = std::make_shared<T>();
        m_cache[key] = asset; // before loading, so a cycle finds the asset instead of recursing
        auto json = Assets::ReadJson(path);
        if (!json) {
            m_unreadable.insert(key);
            return asset;
        }
        // A field of the wrong type stops the asset's loader; what it read so far stays.
        try {
            asset->Load(*json, *this);
        } catch (const Json::exception& e) {
            Log::Error("Asset '" + path + "' has a value of the wrong type (" + e.what() +
                       "); its other settings keep their defaults.");
        }
        return asset;
    }
    // Reads a reference field: the asset named by the string at key, or empty when absent.
    template <typename T>
    std::shared_ptr<T> Ref(const Json& json, const char* key) {
        auto it = json.find(key);
        if (it == json.end() || !it->is_string()) return nullptr;
        return Get<T>(it->template get<std::string>());
    }
    // Like Ref, but empty as well when the named file is missing or not JSON: for a
    // part the game can do without (the error naming the file is already logged).
    template <typename T>
    std::shared_ptr<T> OptionalRef(const Json& json, const char* key) {
        auto asset = Ref<T>(json, key);
        if (!asset || m_unreadable.count({std::type_index(typeid(T)), json.at(key).template get<std::string>()}))
            return nullptr;
        return asset;
    }
    // Builds an asset from an inline JSON object (an asset embedded in another).
    template <typename T>
    std::shared_ptr<T> Inline(const Json& json) {
        auto asset = std::make_shared<T>();
        asset->Load(json, *this);
        return asset;
    }
    // A reference given either as a path or inline as an object.
    template <typename T>
    std::shared_ptr<T> RefOrInline(const Json& json, const char* key) {
        auto it = json.find(key);
        if (it == json.end()) return nullptr;
        if (it->is_string()) return Get<T>(it->template get<std::string>());
        if (it->is_object()) return Inline<T>(*it);
        return nullptr;
    }

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> m_cache;
    std::set<std::pair<std::type_index, std::string>> m_unreadable;
};

} // namespace engine
