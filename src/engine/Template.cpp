/*
 * Turns JSON templates into live scene objects and reads the fields of their components. Load and
 * FromJson keep the parsed JSON; Instantiate builds the whole tree inactive from it, then has each
 * component read its fields through a FieldVisitor, injects services, and sets the active flags
 * last. Fields wait for the full tree because an "@path" may name an object built later than the
 * component that refers to it. The visitors of one instantiation share a TemplateContext, which
 * resolves such paths below the new root.
 */
#include "engine/Template.h"

#include <type_traits>
#include <vector>

#include "engine/Log.h"
#include "engine/TemplateLimits.h"

namespace engine {

// The function-local static is made on first use, so components registering during static
// initialisation find it ready whatever order their source files are initialised in.
ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

// Registering a name again replaces its earlier factory.
void ComponentRegistry::Register(const std::string& type, Factory factory) { m_factories[type] = std::move(factory); }

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) const {
    auto it = m_factories.find(type);
    return it == m_factories.end() ? nullptr : it->second();
}

// "@" gives the root and "@a/b" looks up "a/b" below it. Failure is a silent null here;
// FieldVisitor::ReadObjectRef adds the warnings.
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
    // Exceeded limits are only logged; the template is still made and returned.
    for (const auto& error : CheckTemplateLimits(*json, assetPath)) Log::Error(error);
    // The folder part becomes the base for relative asset paths: "levels/one/a.json" gives
    // "levels/one".
    auto slash = assetPath.rfind('/');
    return FromJson(std::move(*json), slash == std::string::npos ? "" : assetPath.substr(0, slash), assetPath);
}

std::shared_ptr<Template> Template::FromJson(Json json, std::string baseDir, std::string source) {
    auto t = std::make_shared<Template>();
    t->m_json = std::move(json);
    t->m_baseDir = std::move(baseDir);
    t->m_source = source.empty() ? "template folder '" + t->m_baseDir + "'" : "template '" + source + "'";
    return t;
}

// The key is marked known before the lookup, so asking for it is enough to keep ReportUnknownKeys
// quiet. Absent, explicit null and writing mode all give null. The result points into the JSON
// being read and lives no longer than it.
const Json* FieldVisitor::Custom(const char* key) {
    if (!m_in) return nullptr;
    m_known.insert(key);
    auto it = m_in->find(key);
    return it == m_in->end() || it->is_null() ? nullptr : &*it;
}

void FieldVisitor::Known(std::initializer_list<const char*> keys) {
    for (const char* k : keys) m_known.insert(k);
}

void FieldVisitor::Warn(const std::string& key, const std::string& problem) const {
    Log::Warning(m_where + ": field '" + key + "' " + problem + ".");
}

// Call this after the fields have been visited: m_known fills as keys are asked for, and an
// earlier call would warn about valid ones.
void FieldVisitor::ReportUnknownKeys() const {
    if (!m_in || !m_in->is_object()) return;
    for (const auto& [key, value] : m_in->items())
        if (!m_known.count(key)) Warn(key, "is not a field of this kind; it is ignored");
}

// The form is checked here before resolving, because ObjectRef answers null both for a value
// without "@" and for a path that leads nowhere, and the two get different warnings.
SceneObject* FieldVisitor::ReadObjectRef(const char* key, const Json& value) {
    if (!m_ctx) {
        Warn(key, "is a reference outside a template");
        return nullptr;
    }
    if (!value.is_string() || value.get_ref<const std::string&>().empty() ||
        value.get_ref<const std::string&>()[0] != '@') {
        Warn(key, "is not a reference (\"@path\")");
        return nullptr;
    }
    auto* object = m_ctx->ObjectRef(value);
    if (!object) Warn(key, "names '" + value.get<std::string>() + "', which is not in the template");
    return object;
}

Json FieldVisitor::WriteObjectRef(const SceneObject* object) const {
    if (!object || !m_ctx) return Json();
    const SceneObject* root = &m_ctx->Root();
    std::string path;
    // Climbs from the object to the root, putting each name in front: for b inside a, path goes
    // from "b" to "a/b" and the result is "@a/b". The root itself skips the loop and gives "@".
    // Running out of parents first means the object lies outside this template.
    for (const SceneObject* o = object; o != root; o = o->Parent()) {
        if (!o) return Json(); // not below the root
        path = path.empty() ? o->Name() : o->Name() + "/" + path;
    }
    return "@" + path;
}

void FieldIO<std::shared_ptr<Template>>::Read(FieldVisitor& v, const char* key, const Json& j,
                                              std::shared_ptr<Template>& out) {
    if (j.is_object()) {
        out = Template::FromJson(j, "");
        return;
    }
    std::string path;
    // A refused path or a failed load yields null, and the visitor then stores that null over the
    // member's earlier value, unlike a mistyped number, which leaves the member as it was.
    out = fields::ReadAssetPath(v, key, j, "a template", path) ? Template::Load(path) : nullptr; // unreadable: logged
}

namespace fields {
// The path is overwritten even when the answer is false, so callers must go by the result.
bool ReadAssetPath(FieldVisitor& v, const char* key, const Json& j, const char* what, std::string& path) {
    path = j.is_string() ? j.get<std::string>() : std::string();
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    if (!path.empty() && Assets::IsSafeRelative(path)) return true;
    v.Warn(key, std::string("is not the path of ") + what);
    return false;
}

// Every element is checked before any is written, so out is untouched on failure. A list shorter
// than count leaves the tail as the caller preset it: a colour [1, 0, 0] keeps the alpha of 1 that
// its reader put in the fourth slot.
bool ReadFloats(FieldVisitor& v, const char* key, const Json& j, size_t least, size_t most, float* out, size_t count) {
    bool fits = j.is_array() && j.size() >= least && j.size() <= most;
    for (size_t i = 0; fits && i < j.size(); ++i) fits = j[i].is_number();
    if (!fits) {
        v.Warn(key, "is not a list of " + std::to_string(least) +
                        (most > least ? " to " + std::to_string(most) : std::string()) + " numbers");
        return false;
    }
    for (size_t i = 0; i < j.size() && i < count; ++i) out[i] = j[i].get<float>();
    return true;
}
} // namespace fields

namespace {

// An attached component whose fields are still to be read. Both pointers are borrowed, the
// component from its object and the JSON from the template, so the list is used only within one
// Instantiate call.
struct Pending {
    Component* component;
    const Json* fields;
};

// More lenient than ReadFloats and without warnings: each element that is not a number takes its
// own fallback, so [2, "x"] with a fallback of 1, 1, 1 gives 2, 1, 1. Fewer than two elements give
// the whole fallback.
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

// Recurses depth first and records each object before its children, so the first activation entry
// is the root of the template. Instantiate relies on that order.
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
            FieldVisitor fields(*p.fields,
                                m_source + ", object '" + p.component->Object().Name() + "', component '" +
                                    NodeField<std::string>(*p.fields, "type", "") + "'",
                                &ctx);
            fields.SetOwner(&p.component->Object());
            // Build has already used these two keys; without this line ReportUnknownKeys would
            // warn about them on each component that has them.
            fields.Known({"type", "enabled"});
            p.component->VisitFields(fields);
            fields.ReportUnknownKeys();
        } catch (const Json::exception& e) {
            Log::Error("Template object '" + p.component->Object().Name() + "' (in '" + m_baseDir +
                       "') has a field of the wrong type (" + e.what() + "); its other fields keep their defaults.");
        }
        // Outside the try block, so a component whose reading was cut short still gets its
        // services before it is activated.
        if (container) container->InjectInto(*p.component);
    }
    // Children first, then the root, so the whole tree wakes in one pass.
    for (auto it = activation.rbegin(); it != activation.rend(); ++it)
        if (it->first != &root) it->first->SetActive(it->second);
    root.SetActive(activation.front().second);
    m_held.clear(); // its textures hold what they show now
    return &root;
}

} // namespace engine
