#pragma once
// Scene-object templates: JSON files that name components and set their fields.
//
//   { "name": "Level", "active": true, "position": [0, 0, 0], "rotation": 0, "scale": [1, 1, 1],
//     "components": [ { "type": "LevelComponent", "m_hintRadius": 0.3, "m_piece": "@Piece" } ],
//     "children": [ { "name": "Piece", ... } ] }
//
// A string "@a/b" refers to the object at that path below the template's root
// ("@" alone is the root). Components are made by a registry keyed by type name.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Container.h"
#include "engine/SceneObject.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static ComponentRegistry& Instance();
    void Register(const std::string& type, Factory factory);
    std::unique_ptr<Component> Create(const std::string& type) const;
    bool Has(const std::string& type) const { return m_factories.count(type) != 0; }

private:
    std::map<std::string, Factory> m_factories;
};

// Registers a component type under its class name at start-up.
#define DRAWFIX_REGISTER_COMPONENT(Type)                                                                 \
    static const bool kRegistered_##Type = [] {                                                          \
        ::engine::ComponentRegistry::Instance().Register(#Type, [] { return std::make_unique<Type>(); }); \
        return true;                                                                                     \
    }()

class TemplateContext {
public:
    TemplateContext(SceneObject& root, Container* container, std::string baseDir)
        : m_root(root), m_container(container), m_baseDir(std::move(baseDir)) {}
    // Resolves "@path" against the template's root; nullptr when absent.
    SceneObject* ObjectRef(const Json& value) const;
    template <typename T>
    T* ComponentRef(const Json& value) const {
        auto* o = ObjectRef(value);
        return o ? o->GetComponent<T>() : nullptr;
    }
    template <typename T>
    T* Config() const {
        return m_container ? m_container->Resolve<T>() : nullptr;
    }
    Container* GetContainer() const { return m_container; }
    // An asset path relative to the template's folder.
    std::string AssetPath(const std::string& relative) const;
    SceneObject& Root() const { return m_root; }
    // "object 'Name' of template folder 'dir'": where a field's error points.
    std::string Where(const SceneObject& object) const {
        return "object '" + object.Name() + "' of template folder '" + m_baseDir + "'";
    }

private:
    SceneObject& m_root;
    Container* m_container;
    std::string m_baseDir;
};

class Template {
public:
    // Parses the template file (an asset path); nothing on failure, with the error logged.
    static std::shared_ptr<Template> Load(const std::string& assetPath);
    static std::shared_ptr<Template> FromJson(Json json, std::string baseDir);

    // Creates the objects under parent (or as a root), fills fields, injects, then activates.
    SceneObject* Instantiate(Scene& scene, SceneObject* parent = nullptr, Container* container = nullptr) const;
    const Json& Data() const { return m_json; }
    const std::string& BaseDir() const { return m_baseDir; }

private:
    Json m_json;
    std::string m_baseDir;
};

} // namespace engine
