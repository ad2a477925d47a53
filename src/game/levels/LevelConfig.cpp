/*
 * Turns level catalogues and inline records into the ordered list of level configs, and loads
 * their templates on demand. A local config loads straight from its path, while a remote one holds
 * a key that is first looked up in a key-to-path map, built from the addressable catalogue on
 * first use and shared until reset. Both kinds keep their load handle, so repeated requests share
 * one load until Release. Catalogue entries pass one type check before their fields are read.
 */
#include "game/levels/LevelConfig.h"

#include <map>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace Level {

void LevelConfigBase::VisitFields(engine::FieldVisitor& v) {
    v("m_tutorial", m_tutorial)("m_tutorialSpeed", m_tutorialSpeed)("m_key", m_key);
}

LoadHandle LocalLevelConfig::LoadPrefab() {
    // A finished or failed load is kept as well; a new attempt needs Release first.
    if (!loadedPrefab) loadedPrefab = engine::Resources::LoadTemplateAsync(m_levelPath);
    return loadedPrefab;
}

void LocalLevelConfig::Release() {
    if (!loadedPrefab) return;
    // The handle is dropped before the unload, so this config no longer holds the template when
    // unused resources are collected.
    loadedPrefab.reset();
    engine::Resources::UnloadUnused();
}

void LocalLevelConfig::VisitFields(engine::FieldVisitor& v) {
    LevelConfigBase::VisitFields(v);
    v("m_levelPath", m_levelPath);
}

LoadHandle RemoteLevelConfig::LoadPrefab() {
    if (!loadedPrefab) {
        loadedPrefab = Addressables::LoadAsync(m_objectPrefab);
        // Attached only when the load is created, so asking again for the same handle does not
        // report one failure twice.
        loadedPrefab->OnCompleted(&RemoteLevelConfig::Inspect);
    }
    return loadedPrefab;
}

std::string RemoteLevelConfig::TemplatePath() const { return Addressables::PathOf(m_objectPrefab).value_or(""); }

void RemoteLevelConfig::Inspect(engine::AsyncOperation& handle) {
    // The failure is reported; the awaiting load then finds no template.
    if (handle.GetStatus() == engine::AsyncOperation::Status::Failed)
        engine::Log::Error("Addressable level load failed: " + handle.Error());
}

void RemoteLevelConfig::Release() {
    if (!loadedPrefab) return;
    loadedPrefab.reset();
    engine::Resources::UnloadUnused();
}

void RemoteLevelConfig::VisitFields(engine::FieldVisitor& v) {
    LevelConfigBase::VisitFields(v);
    v("m_objectPrefab", m_objectPrefab);
}

} // namespace Level

namespace {

// A catalogue entry: an object whose key and template, when present, are text.
bool UsableEntry(const engine::Json& e) {
    if (!e.is_object()) return false;
    // An absent field passes, because readers supply a default; a present one of another type,
    // null included, fails. So {} is usable and {"key": 5} is not. Readers depend on this: the
    // JSON library's value() throws on a type mismatch.
    auto fits = [&](const char* field, bool (engine::Json::*is)() const noexcept) {
        auto it = e.find(field);
        return it == e.end() || ((*it).*is)();
    };
    return fits("key", &engine::Json::is_string) && fits("template", &engine::Json::is_string) &&
           fits("tutorial", &engine::Json::is_boolean) && fits("tutorialSpeed", &engine::Json::is_number);
}

// The usable entries of a catalogue list; the others are named in the log and left out.
std::vector<const engine::Json*> CatalogueEntries(const engine::Json& catalogue, const char* list,
                                                  const std::string& file) {
    // The pointers refer into the catalogue, which the caller must keep alive and unchanged while
    // using them.
    std::vector<const engine::Json*> entries;
    auto it = catalogue.find(list);
    // A missing list is accepted silently; only one of the wrong type is logged.
    if (it == catalogue.end()) return entries;
    if (!it->is_array()) {
        engine::Log::Error("Level catalogue '" + file + "': '" + list + "' is not a list; its levels are left out.");
        return entries;
    }
    size_t skipped = 0;
    for (const auto& e : *it) {
        if (UsableEntry(e))
            entries.push_back(&e);
        else
            ++skipped;
    }
    if (skipped)
        engine::Log::Error("Level catalogue '" + file + "': " + std::to_string(skipped) + " entries of '" + list +
                           "' have fields of the wrong type; they are left out.");
    return entries;
}

} // namespace

void LevelSequence::VisitFields(engine::FieldVisitor& v) {
    Levels.clear();
    bool byKey = false;
    // Read before the catalogue, as it decides which kind of config every catalogue entry becomes.
    v("catalogueKeys", byKey);
    if (const auto* it = v.Custom("catalogue"); it && it->is_string()) {
        const std::string file = it->get<std::string>();
        auto catalogue = engine::Assets::ReadJson(file);
        if (catalogue && !catalogue->is_object()) engine::Log::Error("Level catalogue '" + file + "' is not a JSON object.");
        if (catalogue && catalogue->is_object()) {
            for (const auto* listed : CatalogueEntries(*catalogue, "levels", file)) {
                const auto& entry = *listed;
                if (byKey) {
                    auto c = std::make_shared<Level::RemoteLevelConfig>();
                    c->m_objectPrefab = entry.value("key", std::string());
                    c->m_key = c->m_objectPrefab;
                    c->m_tutorial = entry.value("tutorial", false);
                    c->m_tutorialSpeed = entry.value("tutorialSpeed", 1.0f);
                    Levels.push_back(c);
                } else {
                    auto c = std::make_shared<Level::LocalLevelConfig>();
                    c->m_levelPath = entry.value("template", std::string());
                    c->m_key = entry.value("key", std::string());
                    c->m_tutorial = entry.value("tutorial", false);
                    c->m_tutorialSpeed = entry.value("tutorialSpeed", 1.0f);
                    Levels.push_back(c);
                }
            }
        }
    }
    // Inline levels follow the catalogue's: after ten catalogue levels, the first inline one has
    // index 10.
    if (const auto* it = v.Custom("Levels"); it && it->is_array() && v.Store()) {
        const std::string where = v.Where() + ", field 'Levels'";
        for (const auto& entry : *it) {
            if (!entry.is_object()) continue;
            // The presence of this field alone selects the remote kind, whatever its value.
            if (entry.contains("m_objectPrefab"))
                Levels.push_back(v.Store()->Inline<Level::RemoteLevelConfig>(entry, where));
            else
                Levels.push_back(v.Store()->Inline<Level::LocalLevelConfig>(entry, where));
        }
    }
    if (Levels.empty()) engine::Log::Error("The level sequence is empty.");
}

namespace {
// The optional tells a catalogue not read yet from one that was read and gave no entries.
std::optional<std::map<std::string, std::string>>& CatalogueMap() {
    static std::optional<std::map<std::string, std::string>> map;
    return map;
}
} // namespace

std::optional<std::string> Addressables::PathOf(const std::string& key) {
    auto& map = CatalogueMap();
    if (!map) {
        // Set before reading, so a missing or malformed catalogue leaves an empty map and is not
        // read again on each lookup.
        map.emplace();
        if (auto catalogue = engine::Assets::ReadJson(kCatalogue); catalogue && catalogue->is_object()) {
            for (const char* list : {"levels", "bonus"})
                for (const auto* e : CatalogueEntries(*catalogue, list, kCatalogue))
                    (*map)[e->value("key", std::string())] = e->value("template", std::string());
        }
    }
    auto it = map->find(key);
    // Only an unknown key gives nullopt; a listed key without a template gives an empty path.
    if (it == map->end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<engine::TemplateLoad> Addressables::LoadAsync(const std::string& key) {
    auto path = PathOf(key);
    if (!path) {
        // Fails on the main thread, like any other load.
        auto op = std::make_shared<engine::TemplateLoad>();
        // No path exists for this key, so the key itself identifies the failed load.
        op->path = key;
        // Completion is posted, not immediate, which lets the caller attach its handler to the
        // returned handle first. The lambda's copy of op keeps the load alive until then.
        engine::Engine::Get().Post([op, key] { op->Complete(false, "no addressable asset with key '" + key + "'"); });
        return op;
    }
    return engine::Resources::LoadTemplateAsync(*path);
}

// The next lookup reads the catalogue again; handles already given out are not touched.
void Addressables::Reset() { CatalogueMap().reset(); }
