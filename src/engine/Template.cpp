#include "engine/Template.h"

#include <type_traits>
#include <vector>

#include "engine/Log.h"
#include "engine/TemplateLimits.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(const std::string& type, Factory factory) { m_factories[type] = std::move(factory); }

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) const {
    auto it = m_factories.find(type);
    return it == m_factories.end() ? nullptr : it->second();
}

SceneObject* TemplateContext::ObjectRef(const Json& value) const {
    if (!value.is_string()) return nullptr;
    const auto& s = value.get_ref<const std::string&>();
    if (s.empty() || s[0] != '@') return nullptr;
    if (s.size() == 1) return &m_root;
    return m_root.Find(s.substr(1));
}

std::string TemplateContext::AssetPath(const std::string& relative) const {
    return Assets::Join(m_baseDir, relative);
}

std::shared_ptr<Template> Template::Load(const std::string& assetPath) {
    auto json = Assets::ReadJson(assetPath);
    if (!json) return nullptr;
    if (!json->is_object()) {
        Log::Error("Template '" + assetPath + "' is not a JSON object.");
        return nullptr;
    }
    for (const auto& error : CheckTemplateLimits(*json, assetPath)) Log::Error(error);
    auto slash = assetPath.rfind('/');
    return FromJson(std::move(*json), slash == std::string::npos ? "" : assetPath.substr(0, slash));
}

std::shared_ptr<Template> Template::FromJson(Json json, std::string baseDir) {
    auto t = std::make_shared<Template>();
    t->m_json = std::move(json);
    t->m_baseDir = std::move(baseDir);
    return t;
}

namespace {

struct Pending {
    Component* component;
    const Json* fields;
};

Vec3 ReadVec3(const Json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() < 2) return fallback;
    auto num = [](const Json& v, float d) { return v.is_number() ? v.get<float>() : d; };
    return {num(j[0], fallback.x), num(j[1], fallback.y), j.size() > 2 ? num(j[2], fallback.z) : fallback.z};
}

// A field of a template node, or the fallback when it is absent or of another type.
template <typename T>
T NodeField(const Json& node, const char* key, T fallback) {
    auto it = node.find(key);
    if (it == node.end()) return fallback;
    if constexpr (std::is_same_v<T, bool>) return it->is_boolean() ? it->template get<bool>() : fallback;
    else return it->is_string() ? it->template get<std::string>() : fallback;
}

SceneObject& Build(Scene& scene, SceneObject* parent, const Json& node, std::vector<Pending>& pending,
                   std::vector<std::pair<SceneObject*, bool>>& activation) {
    std::string name = NodeField<std::string>(node, "name", "Object");
    SceneObject& obj = scene.CreateObject(name, parent);
    // Built inactive; activated once every field is filled so Awake sees a whole object.
    bool active = NodeField(node, "active", true);
    obj.SetActive(false);
    activation.emplace_back(&obj, active);
    if (auto it = node.find("position"); it != node.end()) obj.SetLocalPosition(ReadVec3(*it, {}));
    if (auto it = node.find("rotation"); it != node.end() && it->is_number()) obj.SetLocalRotation(it->get<float>());
    if (auto it = node.find("scale"); it != node.end()) obj.SetLocalScale(ReadVec3(*it, {1, 1, 1}));
    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
        for (const auto& c : *it) {
            std::string type = c.is_object() ? NodeField<std::string>(c, "type", "") : std::string();
            auto component = ComponentRegistry::Instance().Create(type);
            if (!component) {
                Log::Error("Template object '" + name + "' names an unknown component '" + type + "'.");
                continue;
            }
            bool enabled = NodeField(c, "enabled", true);
            Component& added = obj.AddComponent(std::move(component));
            added.SetEnabled(enabled);
            pending.push_back({&added, &c});
        }
    }
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (const auto& child : *it)
            if (child.is_object()) Build(scene, &obj, child, pending, activation);
    return obj;
}

} // namespace

SceneObject* Template::Instantiate(Scene& scene, SceneObject* parent, Container* container) const {
    std::vector<Pending> pending;
    std::vector<std::pair<SceneObject*, bool>> activation;
    SceneObject& root = Build(scene, parent, m_json, pending, activation);
    TemplateContext ctx(root, container, m_baseDir);
    for (auto& p : pending) {
        // A field of the wrong type stops that component's reader; the rest of the template still loads.
        try {
            p.component->Deserialize(*p.fields, ctx);
        } catch (const Json::exception& e) {
            Log::Error("Template object '" + p.component->Object().Name() + "' (in '" + m_baseDir +
                       "') has a field of the wrong type (" + e.what() + "); its other fields keep their defaults.");
        }
        if (container) container->InjectInto(*p.component);
    }
    // Children first, then the root, so the whole tree wakes in one pass.
    for (auto it = activation.rbegin(); it != activation.rend(); ++it)
        if (it->first != &root) it->first->SetActive(it->second);
    root.SetActive(activation.front().second);
    return &root;
}

} // namespace engine
