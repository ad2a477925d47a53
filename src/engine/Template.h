#pragma once
// Scene-object templates: JSON files that name components and set their fields.
//
//   { "name": "Level", "active": true, "position": [0, 0, 0], "rotation": 0, "scale": [1, 1, 1],
//     "components": [ { "type": "LevelComponent", "m_hintRadius": 0.3, "m_piece": "@Piece" } ],
//     "children": [ { "name": "Piece", ... } ] }
//
// A string "@a/b" refers to the object at that path below the template's root
// ("@" alone is the root). Components are made by a registry keyed by type name.
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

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

class ConfigStore;

// A field that must hold a number within [low, high]; outside keeps the default.
struct Within {
    double low, high;
};
// A component reference that, when its key is absent, means the one on the object itself.
struct OrOwn {};
// An asset reference that is empty when the named file cannot be read.
struct IfReadable {};

// Walks the fields a type declares once, in
//   template <class V> void VisitFields(V& v) { v("m_width", m_width)("m_anchor", m_anchor, OrOwn{}); }
// or, on a component, the virtual VisitFields(FieldVisitor&): reading fills them from JSON
// (an absent key keeps the member's initial value, its declared default), writing makes
// that JSON again. Reading remembers every key it was asked for, so a key the file holds
// and nobody declares, a broken "@path" or a value of the wrong type is reported, naming
// the file and the key, instead of being ignored.
class FieldVisitor {
public:
    // Reads from `in`; `where` names the file (and object) in warnings.
    FieldVisitor(const Json& in, std::string where, TemplateContext* ctx = nullptr, ConfigStore* store = nullptr)
        : m_in(&in), m_where(std::move(where)), m_ctx(ctx), m_store(store) {}
    // Writes into `out`.
    explicit FieldVisitor(Json& out, TemplateContext* ctx = nullptr) : m_out(&out), m_ctx(ctx) {}

    // The object whose component is read: where a reference with OrOwn looks when its key is absent.
    void SetOwner(SceneObject* owner) { m_owner = owner; }
    SceneObject* Owner() const { return m_owner; }

    bool Reading() const { return m_in != nullptr; }
    TemplateContext* Context() const { return m_ctx; }
    // The store configuration references are read from (also in templates, when the caller gives one).
    ConfigStore* Store() const { return m_store; }
    void SetStore(ConfigStore* store) { m_store = store; }
    const std::string& Where() const { return m_where; }
    // A service of the container the template is made in (none outside one): no field, but read beside them.
    template <typename T>
    T* Resolve() const {
        return m_ctx ? m_ctx->Config<T>() : nullptr;
    }
    Container* GetContainer() const { return m_ctx ? m_ctx->GetContainer() : nullptr; }

    template <typename T, typename... Options>
    FieldVisitor& operator()(const char* key, T& member, Options... options);

    // A field holding one of a few names, each standing for a value.
    template <typename E>
    FieldVisitor& Choice(const char* key, E& member, std::initializer_list<std::pair<const char*, E>> names) {
        if (m_out) {
            for (const auto& [name, value] : names)
                if (value == member) (*m_out)[key] = name;
            return *this;
        }
        const Json* j = Custom(key);
        if (!j) return *this;
        if (j->is_string())
            for (const auto& [name, value] : names)
                if (j->get_ref<const std::string&>() == name) {
                    member = value;
                    return *this;
                }
        std::string known;
        for (const auto& n : names) known += (known.empty() ? "\"" : ", \"") + std::string(n.first) + "\"";
        Warn(key, "is none of " + known);
        return *this;
    }
    // A field read by hand: its value when reading and present, else null. The key counts as known.
    const Json* Custom(const char* key);
    // Keys that are read elsewhere (by the caller of the visitor).
    void Known(std::initializer_list<const char*> keys);
    // Keeps the written value of a hand-read field.
    void Write(const char* key, Json value) {
        if (m_out) (*m_out)[key] = std::move(value);
    }
    // A visitor over an object inside the one read (a record of a list, a part given inline).
    FieldVisitor Nested(const Json& in, const std::string& key) const {
        FieldVisitor nested(in, m_where + ", field '" + key + "'", m_ctx, m_store);
        nested.m_owner = m_owner;
        return nested;
    }
    // Warns, naming where and the key.
    void Warn(const std::string& key, const std::string& problem) const;
    // Warns about every key of the read JSON that no one asked for.
    void ReportUnknownKeys() const;

    // The object "@path" names; a broken path or a non-reference is reported.
    SceneObject* ReadObjectRef(const char* key, const Json& value);
    // "@path" of an object below the template's root, or null when there is none.
    Json WriteObjectRef(const SceneObject* object) const;

private:
    const Json* m_in = nullptr;
    Json* m_out = nullptr;
    std::string m_where;
    TemplateContext* m_ctx = nullptr;
    ConfigStore* m_store = nullptr;
    SceneObject* m_owner = nullptr;
    std::set<std::string> m_known;
};

// How one type of field is read and written. Specialise for a type that needs its own form.
template <typename T>
struct FieldIO;

namespace fields {
template <typename T>
bool ReadNumber(FieldVisitor& v, const char* key, const Json& j, T& out) {
    if (!j.is_number()) {
        v.Warn(key, "is not a number");
        return false;
    }
    out = j.get<T>();
    return true;
}
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// A field's value as a number for a range check. Taking the option makes the call depend on
// it, so a compiler checks it only for the options that are ranges (clang checks a
// non-dependent expression even in a discarded branch).
template <typename T, typename Option>
double AsNumber(const T& value, const Option&) {
    return static_cast<double>(value);
}

// An asset path at key ("/a/b" means the same as "a/b"); false, and reported as not naming `what`, when unsafe.
bool ReadAssetPath(FieldVisitor& v, const char* key, const Json& j, const char* what, std::string& path);
bool ReadFloats(FieldVisitor& v, const char* key, const Json& j, size_t least, size_t most, float* out, size_t count);
} // namespace fields

template <>
struct FieldIO<bool> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, bool& out) {
        if (j.is_boolean()) out = j.get<bool>();
        else v.Warn(key, "is not true or false");
    }
    static Json Write(FieldVisitor&, bool value) { return value; }
};

template <typename T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) && (!std::is_same_v<T, bool>)
struct FieldIO<T> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, T& out) {
        if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> raw{};
            if (fields::ReadNumber(v, key, j, raw)) out = static_cast<T>(raw);
        } else {
            fields::ReadNumber(v, key, j, out);
        }
    }
    static Json Write(FieldVisitor&, T value) {
        if constexpr (std::is_enum_v<T>) return static_cast<std::underlying_type_t<T>>(value);
        else return value;
    }
};

template <>
struct FieldIO<std::string> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, std::string& out) {
        if (j.is_string()) out = j.get<std::string>();
        else v.Warn(key, "is not text");
    }
    static Json Write(FieldVisitor&, const std::string& value) { return value; }
};

template <>
struct FieldIO<Vec2> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, Vec2& out) {
        float f[2];
        if (fields::ReadFloats(v, key, j, 2, 2, f, 2)) out = {f[0], f[1]};
    }
    static Json Write(FieldVisitor&, Vec2 value) { return Json::array({value.x, value.y}); }
};

template <>
struct FieldIO<Vec3> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, Vec3& out) {
        float f[3] = {out.x, out.y, out.z};
        if (fields::ReadFloats(v, key, j, 2, 3, f, 3)) out = {f[0], f[1], f[2]};
    }
    static Json Write(FieldVisitor&, Vec3 value) { return Json::array({value.x, value.y, value.z}); }
};

template <>
struct FieldIO<Color> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, Color& out) {
        float f[4] = {0, 0, 0, 1};
        if (fields::ReadFloats(v, key, j, 3, 4, f, 4)) out = {f[0], f[1], f[2], f[3]};
    }
    static Json Write(FieldVisitor&, Color value) { return Json::array({value.r, value.g, value.b, value.a}); }
};

template <>
struct FieldIO<SceneObject*> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, SceneObject*& out) {
        out = v.ReadObjectRef(key, j);
    }
    static Json Write(FieldVisitor& v, const SceneObject* value) { return v.WriteObjectRef(value); }
};

// A component of the template, by "@path" to its object.
template <typename T>
    requires std::is_base_of_v<Component, T>
struct FieldIO<T*> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, T*& out) {
        out = nullptr;
        auto* object = v.ReadObjectRef(key, j);
        if (!object) return;
        out = object->template GetComponent<T>();
        if (!out) v.Warn(key, "names object '" + object->Name() + "', which has no such component");
    }
    static Json Write(FieldVisitor& v, const T* value) {
        return value ? v.WriteObjectRef(&value->Object()) : Json();
    }
};

// A type that reads itself (static T FromJson(const Json&)) and, when it can, writes itself (ToJson).
template <typename T>
    requires requires(const Json& j) {
        { T::FromJson(j) } -> std::convertible_to<T>;
    }
struct FieldIO<T> {
    static void Read(FieldVisitor&, const char*, const Json& j, T& out) { out = T::FromJson(j); }
    static Json Write(FieldVisitor&, const T& value) {
        if constexpr (requires { value.ToJson(); }) return value.ToJson();
        else return Json();
    }
};

template <typename T>
concept DeclaresFields = requires(T& t, FieldVisitor& v) { t.VisitFields(v); };

// A part that declares its own fields, given inline as an object; its unknown keys are reported too.
template <typename T>
    requires DeclaresFields<T> && (!std::is_pointer_v<T>)
struct FieldIO<T> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, T& out) {
        if (!j.is_object()) {
            v.Warn(key, "is not an object");
            return;
        }
        FieldVisitor nested = v.Nested(j, key);
        out.VisitFields(nested);
        nested.ReportUnknownKeys();
    }
    static Json Write(FieldVisitor& v, const T& value) {
        Json out = Json::object();
        FieldVisitor nested(out, v.Context());
        const_cast<T&>(value).VisitFields(nested); // the writing visitor only reads the members
        return out;
    }
};

// A list; an element that cannot be read is reported and left out.
template <typename T>
struct FieldIO<std::vector<T>> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, std::vector<T>& out) {
        if (!j.is_array()) {
            v.Warn(key, "is not a list");
            return;
        }
        out.clear();
        for (const auto& e : j) {
            T item{};
            FieldIO<T>::Read(v, key, e, item);
            if constexpr (std::is_pointer_v<T> || fields::IsSharedPtr<T>::value) {
                if (!item) continue;
            }
            out.push_back(std::move(item));
        }
    }
    static Json Write(FieldVisitor& v, const std::vector<T>& value) {
        Json out = Json::array();
        for (const auto& e : value) out.push_back(FieldIO<T>::Write(v, e));
        return out;
    }
};

template <typename T, typename... Options>
FieldVisitor& FieldVisitor::operator()(const char* key, T& member, Options... options) {
    if (m_out) {
        (*m_out)[key] = FieldIO<T>::Write(*this, member);
        return *this;
    }
    m_known.insert(key);
    auto it = m_in->find(key);
    if (it == m_in->end()) {
        if constexpr ((std::is_same_v<Options, OrOwn> || ...)) {
            if (m_owner) member = m_owner->GetComponent<std::remove_pointer_t<T>>();
        }
        return *this;
    }
    if (it->is_null()) {
        // null: no value, the default kept; for a reference, none at all.
        if constexpr (std::is_pointer_v<T> || fields::IsSharedPtr<T>::value) member = nullptr;
        return *this;
    }
    T value = member;
    FieldIO<T>::Read(*this, key, *it, value);
    if constexpr ((std::is_same_v<Options, IfReadable> || ...)) FieldIO<T>::DropUnreadable(*this, *it, value);
    if constexpr (sizeof...(Options) > 0) {
        bool inRange = true;
        auto check = [&](const auto& option) {
            if constexpr (std::is_same_v<std::decay_t<decltype(option)>, Within>) {
                const double d = fields::AsNumber(value, option);
                if (!(d >= option.low && d <= option.high)) {
                    LogFieldOutOfRange(m_where, key, d, option.low, option.high);
                    inRange = false;
                }
            }
        };
        (check(options), ...);
        if (!inRange) return *this;
    }
    member = std::move(value);
    return *this;
}

class Image;

class Template {
public:
    // Parses the template file (an asset path); nothing on failure, with the error logged.
    static std::shared_ptr<Template> Load(const std::string& assetPath);
    // source names the file in warnings (the folder when empty).
    static std::shared_ptr<Template> FromJson(Json json, std::string baseDir, std::string source = "");

    // Creates the objects under parent (or as a root), fills fields, injects, then activates.
    SceneObject* Instantiate(Scene& scene, SceneObject* parent = nullptr, Container* container = nullptr) const;
    const Json& Data() const { return m_json; }
    const std::string& BaseDir() const { return m_baseDir; }
    // The decoded images a load brought, held until the template is first instantiated:
    // an unload of unused images in between (a level's end) would have its instantiation
    // decode them again on the main thread.
    void HoldUntilInstantiated(std::vector<std::shared_ptr<const Image>> images) const { m_held = std::move(images); }

private:
    Json m_json;
    std::string m_baseDir;
    std::string m_source;
    mutable std::vector<std::shared_ptr<const Image>> m_held;
};

// A template field: an asset path ("/a/b.json" means the same as "a/b.json") or a template given inline.
template <>
struct FieldIO<std::shared_ptr<Template>> {
    static void Read(FieldVisitor& v, const char* key, const Json& j, std::shared_ptr<Template>& out);
    static Json Write(FieldVisitor&, const std::shared_ptr<Template>& value) { return value ? value->Data() : Json(); }
};

} // namespace engine
