#pragma once
// Scene objects: a named tree with a transform, active flags and components.
// Destruction is deferred to the end of the frame, so an object may destroy
// itself from its own handler or routine.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Container.h"
#include "engine/Coroutine.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {

class Scene;
class SceneObject;
class TemplateContext;
class FieldVisitor;

// 2D affine transform with a depth value: position, rotation about z (degrees), scale.
struct Matrix2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0; // x' = a x + c y + tx; y' = b x + d y + ty
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Matrix2D operator*(const Matrix2D& o) const; // this after o
    Matrix2D Inverse() const;
    static Matrix2D Trs(Vec2 t, float degrees, Vec2 s);
};

class Component : public Trackable, public Injectable {
public:
    virtual ~Component() = default;
    // The fields a template may set, each declared once (see FieldVisitor).
    virtual void VisitFields(FieldVisitor& /*fields*/) {}
    SceneObject& Object() const { return *m_object; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    RoutineHandle StartRoutine(Coroutine routine);
    void StopRoutine(RoutineHandle& handle);

    // Lifecycle hooks, called by the scene.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions do nothing; the scene notes that and stops calling them.
    virtual void Update() { m_noCall |= kNoUpdate; }
    virtual void FixedUpdate() { m_noCall |= kNoFixedUpdate; }
    virtual void LateUpdate() { m_noCall |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Scene;
    static constexpr uint8_t kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4;
    SceneObject* m_object = nullptr;
    uint8_t m_noCall = 0; // per-frame hooks found not overridden
    bool m_enabled = true;
    bool m_started = false;
    bool m_awake = false;
    bool m_enabledCalled = false;
};

class SceneObject : public Trackable {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Scene& GetScene() const { return *m_scene; }

    // Hierarchy.
    SceneObject* Parent() const { return m_parent; }
    void SetParent(SceneObject* parent, bool keepWorldPosition = false);
    const std::vector<SceneObject*>& Children() const { return m_children; }
    SceneObject* Find(const std::string& path); // "a/b/c" below this object
    SceneObject* CreateChild(const std::string& name);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

    // Active flags.
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Transform.
    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p) { m_localPosition = p; }
    float LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(float degrees) { m_localRotation = degrees; }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s) { m_localScale = s; }
    Vec3 Position() const; // world
    void SetPosition(Vec3 world);
    float Rotation() const;  // world, degrees
    Vec2 LossyScale() const; // world
    Matrix2D LocalToWorld() const;
    Matrix2D WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return WorldToLocal().Apply(world); }

    // Components.
    template <typename T, typename... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // Adds a component made elsewhere (a template's registry).
    Component& AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }
    template <typename T>
    T* GetComponent() const {
        // Answers are remembered until a component is added: layout and the canvases ask
        // every object every frame, and a dynamic_cast that fails compares type names.
        const std::type_info* type = &typeid(T);
        for (const auto& [asked, found] : m_lookups)
            if (asked == type) return static_cast<T*>(found);
        T* found = nullptr;
        for (auto& c : m_components)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        m_lookups.push_back({type, found});
        return found;
    }
    template <typename T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : m_children)
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : m_children) child->GetComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // Routines owned by this object.
    RoutineHandle StartRoutine(Coroutine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Marks this object and its children for destruction at the end of the frame.
    void Destroy();
    bool IsDestroyed() const { return m_destroyed; }

private:
    friend class Scene;
    friend class Component;
    Component& Attach(std::unique_ptr<Component> c);
    void PropagateActive(bool wasActive);
    void CallEnable(Component& c);
    void CallDisable(Component& c);

    Scene* m_scene;
    std::string m_name;
    SceneObject* m_parent = nullptr;
    std::vector<SceneObject*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    mutable std::vector<std::pair<const std::type_info*, void*>> m_lookups; // see GetComponent
    Vec3 m_localPosition{};
    float m_localRotation = 0;
    Vec3 m_localScale{1, 1, 1};
    bool m_activeSelf = true;
    bool m_destroyed = false;
    bool m_flushed = false;
};

// Owns the objects of one scene and steps them.
class Scene {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    ~Scene();
    const std::string& Name() const { return m_name; }

    SceneObject& CreateObject(const std::string& name, SceneObject* parent = nullptr);
    SceneObject* Find(const std::string& path); // "root/child"
    const std::vector<SceneObject*>& Roots() const { return m_roots; }
    size_t ObjectCount() const { return m_objects.size(); }

    void Start();       // Start() of components not started yet
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void FlushDestroyed();
    // Calls fn for every active object, depth first.
    template <typename F>
    void ForEachActive(F&& fn) {
        for (auto* r : m_roots) VisitActive(*r, fn);
    }

private:
    friend class SceneObject;
    friend class Component;
    template <typename F>
    static void VisitActive(SceneObject& o, F& fn) {
        if (!o.ActiveSelf()) return;
        fn(o);
        for (size_t i = 0; i < o.m_children.size(); ++i) VisitActive(*o.m_children[i], fn);
    }
    template <typename F>
    void ForEachComponent(F&& fn);
    // The enabled components of active objects in walk order, for a per-frame hook whose
    // bit they have not set; built again only after the hierarchy, an active flag, an
    // enabled flag or the components changed.
    const std::vector<Component*>& Callees(uint8_t hook);
    template <typename F>
    void CallHook(uint8_t hook, F&& call);
    void Restructured() { m_calleesValid = 0; }
    void Unlink(SceneObject* o);
    void DestroyNow(SceneObject* o);

    std::string m_name;
    std::vector<std::unique_ptr<SceneObject>> m_objects;
    std::vector<SceneObject*> m_roots;
    std::vector<SceneObject*> m_pendingDestroy;
    bool m_tearingDown = false;
    bool m_startPending = true; // a component may be waiting for its Start
    std::vector<Component*> m_callees[3]; // by hook: update, fixed update, late update
    uint8_t m_calleesValid = 0;           // one bit per hook
};

} // namespace engine
