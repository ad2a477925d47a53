#pragma once
// Configuration assets: JSON files under the assets folder, each loaded once per
// path and type, and shared. A type T is loadable when it declares its fields,
//   template <class V> void VisitFields(V& v);   (see FieldVisitor)
// whose std::shared_ptr fields name other assets by path (or hold them inline), or
// when it reads them by hand in
//   void Load(const engine::Json& json, engine::ConfigStore& store);
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Template.h"

namespace engine {

template <typename T>
concept LoadableConfig = DeclaresFields<T> || requires(T& t, const Json& j, ConfigStore& s) { t.Load(j, s); };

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
            Fill(*asset, *json, "Asset '" + path + "'");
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
    std::shared_ptr<T> Inline(const Json& json, const std::string& where = "An inline asset") {
        auto asset = std::make_shared<T>();
        Fill(*asset, json, where);
        return asset;
    }
    // Reads the fields of an asset: declared ones through a FieldVisitor, whose unknown keys are reported.
    template <typename T>
    void Fill(T& asset, const Json& json, const std::string& where = "An inline asset") {
        if constexpr (DeclaresFields<T>) {
            FieldVisitor fields(json, where, nullptr, this);
            asset.VisitFields(fields);
            fields.ReportUnknownKeys();
        } else {
            asset.Load(json, *this);
        }
    }
    // The path of every asset asked for so far, once each.
    std::set<std::string> Paths() const {
        std::set<std::string> paths;
        for (const auto& entry : m_cache) paths.insert(entry.first.second);
        return paths;
    }
    // Whether the asset at path could not be read (missing or not JSON).
    template <typename T>
    bool Unreadable(const std::string& path) const {
        return m_unreadable.count({std::type_index(typeid(T)), path}) != 0;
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

// A field naming a shared configuration asset by path (never inline: no one would own it).
template <typename T>
    requires LoadableConfig<std::remove_const_t<T>> && (!std::is_base_of_v<Component, T>)
struct FieldIO<T*> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, T*& out) {
        std::string path;
        if (!v.Store()) v.Warn(key, "names an asset where none can be read");
        else if (fields::ReadAssetPath(v, key, j, "an asset", path))
            out = v.Store()->template Get<std::remove_const_t<T>>(path).get();
    }
    static Json Write(FieldVisitor&, const T*) { return Json(); }
};

// A field naming another configuration asset by path ("/a/b.json" means the same as
// "a/b.json"), or holding one inline as an object.
template <typename T>
    requires LoadableConfig<std::remove_const_t<T>>
struct FieldIO<std::shared_ptr<T>> {
    using Asset = std::remove_const_t<T>;
    static void Read(FieldVisitor& v, const char* key, const Json& j, std::shared_ptr<T>& out) {
        if (!v.Store()) {
            v.Warn(key, "names an asset where none can be read");
            return;
        }
        if (j.is_object()) {
            out = v.Store()->template Inline<Asset>(j, v.Where() + ", field '" + key + "'");
            return;
        }
        std::string path;
        out = fields::ReadAssetPath(v, key, j, "an asset", path) ? v.Store()->template Get<Asset>(path) : nullptr;
    }
    // An asset the game can do without: empty when its file cannot be read (already logged).
    static void DropUnreadable(FieldVisitor& v, const Json& j, std::shared_ptr<T>& out) {
        if (out && j.is_string() && v.Store()->template Unreadable<Asset>(j.get<std::string>())) out = nullptr;
    }
    static Json Write(FieldVisitor&, const std::shared_ptr<T>&) { return Json(); }
};

} // namespace engine
