/*
 * Implements the 2D transform maths, the tree of scene objects and the life cycle of their
 * components. The scene owns objects through m_objects; parent, child and root links are plain
 * pointers. Awake and OnEnable run when a component joins an active object or its object becomes
 * active, Start runs in a later Scene::Start pass, and the update hooks skip components not yet
 * started. Destroy only marks and queues; FlushDestroyed makes the last calls and frees the
 * objects, so it must not run while components are being walked.
 */
#include "engine/SceneObject.h"

#include <cmath>

#include "engine/Engine.h"

namespace engine {

// The product applies o first and this matrix second, which is why a parent stands on the left of
// its child.
Matrix2D Matrix2D::operator*(const Matrix2D& o) const {
    Matrix2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Matrix2D Matrix2D::Inverse() const {
    float det = a * d - b * c;
    Matrix2D r;
    // A matrix that flattens an axis, such as one with a scale of 0, has no inverse; the default
    // matrix is returned instead of dividing by zero.
    if (std::fabs(det) < 1e-20f) return r;
    float inv = 1.f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Carries the translation back through the inverted axes. With scale 2 and tx 10, a is 0.5 and
    // tx is -5, so 3 maps to 16 and back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Matrix2D Matrix2D::Trs(Vec2 t, float degrees, Vec2 s) {
    float rad = degrees * 3.14159265358979f / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Matrix2D m;
    // Scales first, then rotates, then moves: at 90 degrees with scale (2, 1), the point (1, 0)
    // lands near (0, 2) before t is added.
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    m.tx = t.x;
    m.ty = t.y;
    return m;
}

// ---- Component ----

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    m_object->m_scene->Restructured();
    if (enabled) m_object->m_scene->m_startPending = true;
    // On an inactive object only the flag changes; no callback runs until the object's activity
    // does.
    if (!m_object->ActiveInHierarchy() || !m_awake) return;
    if (enabled)
        m_object->CallEnable(*this);
    else
        m_object->CallDisable(*this);
}

bool Component::IsActiveAndEnabled() const { return m_enabled && m_object->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Coroutine routine) { return m_object->StartRoutine(std::move(routine)); }

void Component::StopRoutine(RoutineHandle& handle) { m_object->StopRoutine(handle); }

// ---- SceneObject ----

SceneObject::SceneObject(Scene& scene, std::string name) : m_scene(&scene), m_name(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
    if (parent == m_parent || parent == this) return;
    m_scene->Restructured();
    // Both values depend on the chain of parents, so they must be read before the links change.
    Vec3 world = Position();
    bool wasActive = ActiveInHierarchy();
    if (m_parent)
        std::erase(m_parent->m_children, this);
    else
        std::erase(m_scene->m_roots, this);
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(this);
    else
        m_scene->m_roots.push_back(this);
    // Only the position is kept. Local rotation and scale stay as they are, so the world ones may
    // change under the new parent.
    if (keepWorldPosition) SetPosition(world);
    PropagateActive(wasActive);
}

SceneObject* SceneObject::Find(const std::string& path) {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto* c : m_children) {
        if (c->m_name != head) continue;
        if (slash == std::string::npos) return c;
        // Siblings may share a name: for "a/b", if the first "a" has no "b", the search goes on to
        // the next "a".
        if (auto* found = c->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

SceneObject* SceneObject::CreateChild(const std::string& name) { return &m_scene->CreateObject(name, this); }

int SceneObject::SiblingIndex() const {
    const auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = m_parent ? m_parent->m_children : m_scene->m_roots;
    m_scene->Restructured();
    std::erase(list, this);
    // Clamped after the removal, so the index is the final place: in A, B, C, moving A to 1 gives
    // B, A, C, and 99 becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
        if (!o->m_activeSelf) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_scene->Restructured();
    bool wasActive = ActiveInHierarchy();
    m_activeSelf = active;
    PropagateActive(wasActive);
}

void SceneObject::PropagateActive(bool wasActive) {
    bool isActive = ActiveInHierarchy();
    // Compares the state including parents, so switching a child on under an inactive parent calls
    // nothing.
    if (wasActive == isActive) return;
    if (isActive) m_scene->m_startPending = true;
    // Deactivation stops this object's routines, as the engine does for its owners.
    if (!isActive) StopAllRoutines();
    for (auto& c : m_components) {
        if (!c->m_enabled) continue;
        if (isActive) {
            if (!c->m_awake) {
                // Marked before the call, so Awake runs once in a component's life however often
                // the object is switched.
                c->m_awake = true;
                c->Awake();
            }
            CallEnable(*c);
        } else {
            CallDisable(*c);
        }
    }
    // A copy, because the callbacks below may add, move or reorder children.
    auto children = m_children;
    for (auto* child : children) {
        // A child switched off by itself was inactive before and still is.
        if (!child->m_activeSelf) continue;
        child->PropagateActive(wasActive);
    }
}

void SceneObject::CallEnable(Component& c) {
    // The flag pairs the calls: OnEnable is not repeated without an OnDisable between. It is set
    // before the call, so a nested change cannot run the same callback twice.
    if (c.m_enabledCalled) return;
    c.m_enabledCalled = true;
    c.OnEnable();
}

void SceneObject::CallDisable(Component& c) {
    if (!c.m_enabledCalled) return;
    c.m_enabledCalled = false;
    c.OnDisable();
}

Matrix2D SceneObject::LocalToWorld() const {
    Matrix2D local = Matrix2D::Trs(m_localPosition.xy(), m_localRotation, {m_localScale.x, m_localScale.y});
    // Rebuilt up to the root on each call, so a moved parent needs no notice to its children.
    return m_parent ? m_parent->LocalToWorld() * local : local;
}

Vec3 SceneObject::Position() const {
    Vec2 p = m_parent ? m_parent->TransformPoint(m_localPosition.xy()) : m_localPosition.xy();
    float z = m_localPosition.z;
    // Depth just adds up along the parents; their scale and rotation do not affect it.
    for (const SceneObject* o = m_parent; o; o = o->m_parent) z += o->m_localPosition.z;
    return {p, z};
}

void SceneObject::SetPosition(Vec3 world) {
    float parentZ = 0;
    for (const SceneObject* o = m_parent; o; o = o->m_parent) parentZ += o->m_localPosition.z;
    Vec2 local = m_parent ? m_parent->InverseTransformPoint(world.xy()) : world.xy();
    // Undoes what Position does: with parents adding up to z 3, a world z of 5 is stored as 2.
    m_localPosition = {local, world.z - parentZ};
}

float SceneObject::Rotation() const {
    float r = 0;
    for (const SceneObject* o = this; o; o = o->m_parent) r += o->m_localRotation;
    return r;
}

Vec2 SceneObject::LossyScale() const {
    Vec2 s{1, 1};
    // Multiplies axis by axis and ignores rotation, so it is exact only where no rotation mixes
    // unevenly scaled axes.
    for (const SceneObject* o = this; o; o = o->m_parent) s = {s.x * o->m_localScale.x, s.y * o->m_localScale.y};
    return s;
}

Component& SceneObject::Attach(std::unique_ptr<Component> c) {
    c->m_object = this;
    Component& ref = *c;
    m_components.push_back(std::move(c));
    // Remembered lookups may have missed the component just added.
    m_lookups.clear();
    m_scene->Restructured();
    m_scene->m_startPending = true;
    if (ActiveInHierarchy()) {
        ref.m_awake = true;
        ref.Awake();
        // Awake may have disabled the component or destroyed its object, so both are checked after
        // it. The reference stays good because the component sits on the heap, not inside the
        // vector.
        if (ref.m_enabled && !ref.m_object->m_destroyed) CallEnable(ref);
    }
    return ref;
}

RoutineHandle SceneObject::StartRoutine(Coroutine routine) {
    return Engine::Get().Routines().Start(this, std::move(routine));
}

void SceneObject::StopRoutine(RoutineHandle& handle) {
    Engine::Get().Routines().Stop(handle);
    handle = {};
}

void SceneObject::StopAllRoutines() {
    // Objects can also be torn down when no engine is current, and then there is no scheduler to
    // ask.
    if (Engine::HasCurrent()) Engine::Get().Routines().StopAll(this);
}

void SceneObject::Destroy() {
    if (m_destroyed) return;
    // Marked before the children are visited, and a second call returns early, so an object is
    // queued once.
    m_destroyed = true;
    m_scene->Restructured();
    m_scene->m_pendingDestroy.push_back(this);
    for (auto* c : m_children) c->Destroy();
}

// ---- Scene ----

Scene::~Scene() {
    m_tearingDown = true;
    // Teardown takes the ordinary route, so components still get OnDisable and OnDestroy.
    for (auto* r : std::vector<SceneObject*>(m_roots)) r->Destroy();
    FlushDestroyed();
}

SceneObject& Scene::CreateObject(const std::string& name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, name);
    SceneObject& ref = *obj;
    Restructured();
    m_objects.push_back(std::move(obj));
    ref.m_parent = parent;
    if (parent)
        parent->m_children.push_back(&ref);
    else
        m_roots.push_back(&ref);
    return ref;
}

SceneObject* Scene::Find(const std::string& path) {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto* r : m_roots) {
        if (r->Name() != head) continue;
        if (slash == std::string::npos) return r;
        if (auto* f = r->Find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

template <typename F>
void Scene::ForEachComponent(F&& fn) {
    // Snapshot first: handlers may add objects or components while we walk.
    thread_local std::vector<Component*> scratch;
    // A handler may start another walk. That one appends above this base and trims back to it,
    // leaving the outer entries alone; the loop uses indices because such growth may move the
    // buffer.
    size_t base = scratch.size();
    ForEachActive([&](SceneObject& o) {
        for (auto& c : o.m_components)
            if (c->m_enabled && !o.m_destroyed) scratch.push_back(c.get());
    });
    for (size_t i = base; i < scratch.size(); ++i) {
        Component* c = scratch[i];
        // An earlier handler may have destroyed or disabled this one. Reading it is possible
        // because destroyed objects stay in memory until FlushDestroyed.
        if (c->m_object->m_destroyed || !c->m_enabled) continue;
        fn(*c);
    }
    scratch.resize(base);
}

void Scene::Start() {
    // Only a component added, enabled or activated since the last pass can be waiting.
    if (!m_startPending) return;
    // Cleared before the walk, so a component attached by a Start handler raises it again for the
    // next pass.
    m_startPending = false;
    ForEachComponent([](Component& c) {
        if (c.m_started) return;
        c.m_started = true;
        c.Start();
    });
}

const std::vector<Component*>& Scene::Callees(uint8_t hook) {
    const int slot = hook == Component::kNoUpdate ? 0 : hook == Component::kNoFixedUpdate ? 1 : 2;
    auto& list = m_callees[slot];
    // One bit per hook tells whether its list is current, which spares a walk of the whole tree
    // each frame.
    if (!(m_calleesValid & hook)) {
        list.clear();
        ForEachActive([&](SceneObject& o) {
            // Components not yet started are listed too: starting one does not call Restructured,
            // so CallHook tests m_started itself.
            for (auto& c : o.m_components)
                if (c->m_enabled && !o.m_destroyed && !(c->m_noCall & hook)) list.push_back(c.get());
        });
        m_calleesValid |= hook;
    }
    return list;
}

template <typename F>
void Scene::CallHook(uint8_t hook, F&& call) {
    // Snapshot first: handlers may add objects or components while we walk.
    thread_local std::vector<Component*> scratch;
    const size_t base = scratch.size();
    const auto& callees = Callees(hook);
    // Copied because a handler may change the tree and cause the shared list to be rebuilt during
    // the loop.
    scratch.insert(scratch.end(), callees.begin(), callees.end());
    for (size_t i = base; i < scratch.size(); ++i) {
        Component* c = scratch[i];
        if (c->m_object->m_destroyed || !c->m_enabled || !c->m_started || (c->m_noCall & hook)) continue;
        call(*c);
    }
    scratch.resize(base);
}

void Scene::FixedUpdate() {
    CallHook(Component::kNoFixedUpdate, [](Component& c) { c.FixedUpdate(); });
}

void Scene::Update() {
    CallHook(Component::kNoUpdate, [](Component& c) { c.Update(); });
}

void Scene::LateUpdate() {
    CallHook(Component::kNoLateUpdate, [](Component& c) { c.LateUpdate(); });
}

void Scene::Unlink(SceneObject* o) {
    if (o->m_parent)
        std::erase(o->m_parent->m_children, o);
    else
        std::erase(m_roots, o);
    o->m_parent = nullptr;
}

void Scene::DestroyNow(SceneObject* o) {
    // Read once before the callbacks, which could change it. OnDisable comes before OnDestroy, and
    // a component that was never awake gets no OnDestroy.
    bool active = o->ActiveInHierarchy();
    o->StopAllRoutines();
    for (auto& c : o->m_components) {
        if (active && c->m_enabled) o->CallDisable(*c);
        if (c->m_awake) c->OnDestroy();
    }
}

void Scene::FlushDestroyed() {
    // Destroy handlers may destroy more objects; loop until none are pending.
    while (!m_pendingDestroy.empty()) {
        // The batch is moved out, so objects destroyed by its handlers collect in a fresh list for
        // the next round.
        auto pending = std::move(m_pendingDestroy);
        m_pendingDestroy.clear();
        for (auto* o : pending) DestroyNow(o);
        // Links are cut only after the handlers of the whole batch have run, so those can still
        // reach parents and children.
        for (auto* o : pending) {
            for (auto* c : o->m_children) c->m_parent = nullptr; // children are in pending too
            o->m_children.clear();
        }
        for (auto* o : pending) {
            // Former children now have no parent, and looking for them among the roots removes
            // nothing. The top of a destroyed branch still leaves the list of its surviving
            // parent.
            Unlink(o);
            o->m_flushed = true;
        }
        // The memory goes last, when the tree's lists no longer point to these objects.
        std::erase_if(m_objects, [](const std::unique_ptr<SceneObject>& p) { return p->m_flushed; });
        Restructured();
    }
}

} // namespace engine
