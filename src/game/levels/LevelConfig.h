#pragma once
// Level configs: how one level's template is loaded, from the built-in assets
// (a path) or from the addressable catalogue (a key), and the ordered sequence.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ConfigStore.h"
#include "engine/Resources.h"

using LoadHandle = std::shared_ptr<engine::TemplateLoad>;

namespace Level {

class ILevelConfig {
public:
    virtual ~ILevelConfig() = default;
    virtual bool IsTutorial() const = 0;
    virtual float TutorialSpeed() const = 0;
    // Starts the load, or returns the handle of the load already started.
    virtual LoadHandle LoadPrefab() = 0;
    // Forgets the load; the next LoadPrefab starts a new one.
    virtual void Release() = 0;
    // A name for logs and lists.
    virtual std::string Key() const = 0;
    // The asset path of its template; "" when it has none.
    virtual std::string TemplatePath() const { return {}; }
};

class LevelConfigBase : public ILevelConfig {
public:
    bool m_tutorial = false;
    float m_tutorialSpeed = 1.0f;
    std::string m_key; // the catalogue's name of the level, for logs and lists
    bool IsTutorial() const override { return m_tutorial; }
    bool IsLevelTutorial() const { return m_tutorial; }
    float TutorialSpeed() const override { return m_tutorialSpeed; }
    void VisitFields(engine::FieldVisitor& v);
};

class LocalLevelConfig : public LevelConfigBase {
public:
    std::string m_levelPath;
    LoadHandle loadedPrefab;
    LoadHandle LoadPrefab() override;
    void Release() override;
    std::string Key() const override { return m_key.empty() ? m_levelPath : m_key; }
    std::string TemplatePath() const override { return m_levelPath; }
    void VisitFields(engine::FieldVisitor& v);
};

class RemoteLevelConfig : public LevelConfigBase {
public:
    std::string m_objectPrefab; // key in the addressable catalogue
    LoadHandle loadedPrefab;
    LoadHandle LoadPrefab() override;
    void Release() override;
    std::string Key() const override { return m_key.empty() ? m_objectPrefab : m_key; }
    std::string TemplatePath() const override;
    void VisitFields(engine::FieldVisitor& v);

private:
    static void Inspect(engine::AsyncOperation& handle);
};

} // namespace Level

class LevelSequence {
public:
    std::vector<std::shared_ptr<Level::LevelConfigBase>> Levels;
    int Count() const { return static_cast<int>(Levels.size()); }
    // {"Levels": [{"m_levelPath": …} | {"m_objectPrefab": …}, …]} or {"catalogue": "levels/catalogue.json"}
    // (every normal level of the compiled catalogue, in order), or {"catalogueKeys": true, …}
    // to load them by key through the addressable catalogue.
    void VisitFields(engine::FieldVisitor& v);
};

// The addressable catalogue: keys mapped to template paths by the compiled
// catalogue file; loads by key.
class Addressables {
public:
    static constexpr const char* kCatalogue = "levels/catalogue.json";
    static std::shared_ptr<engine::TemplateLoad> LoadAsync(const std::string& key);
    static std::optional<std::string> PathOf(const std::string& key);
    static void Reset();
};
