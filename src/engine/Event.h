#pragma once
// Multicast events. Handlers run in subscription order; unsubscribing removes the
// last equal handler (same object, same member function); a raise walks the list
// as it was when the raise began, so handlers may subscribe or unsubscribe freely;
// a handler whose object is gone is never called. Every handler has an owner that
// is a Trackable, so that last rule holds by construction; a class hands out the
// subscribing side of its events as a Sink and keeps raising to itself.
//
// Raising is on the per-pixel path of drawing, so it is kept to a walk over the
// handlers with one indirect call each: member handlers and small callables are
// stored in the handler itself, and liveness is only looked at after some
// Trackable was destroyed since the list was last known to be all alive. A handler
// that takes runs gets a whole run of values in one call while it listens alone.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Base of every object that subscribes handlers. Its liveness token expires with
// it, which is what keeps a handler of a destroyed object from being called.
class Trackable {
public:
    Trackable() : m_alive(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) : Trackable() {}
    Trackable& operator=(const Trackable&) { return *this; }
    ~Trackable() { s_destroyed.fetch_add(1, std::memory_order_relaxed); }
    std::weak_ptr<void> AliveToken() const { return m_alive; }

    // Counts destroyed Trackables: while it stands still, no handler can have died.
    static uint64_t DestroyedCount() { return s_destroyed.load(std::memory_order_relaxed); }

private:
    std::shared_ptr<char> m_alive;
    static inline std::atomic<uint64_t> s_destroyed{0};
};

// What may own a handler: a type whose liveness the event can see.
template <typename T>
concept TrackableObject = std::is_base_of_v<Trackable, T>;

// Identifies a subscription made with a callable, for removal.
using SubscriptionId = uint64_t;

template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // A member function of the object's class or of one of its bases.
    template <TrackableObject T, typename C>
        requires std::is_base_of_v<C, T>
    void Subscribe(T* object, void (C::*method)(Args...)) {
        AddMember<T, C, decltype(method), true>(object, method);
    }

    // A handler that ignores the payload, for events whose arguments it does not need.
    template <TrackableObject T, typename C>
        requires(std::is_base_of_v<C, T> && sizeof...(Args) > 0)
    void Subscribe(T* object, void (C::*method)()) {
        AddMember<T, C, decltype(method), false>(object, method);
    }

    template <typename T, typename C>
        requires std::is_base_of_v<C, T>
    void Unsubscribe(T* object, void (C::*method)(Args...)) {
        Remove(static_cast<C*>(object), StoredBytes(method));
    }

    template <typename T, typename C>
        requires(std::is_base_of_v<C, T> && sizeof...(Args) > 0)
    void Unsubscribe(T* object, void (C::*method)()) {
        Remove(static_cast<C*>(object), StoredBytes(method));
    }

    // A callable bound to an owner: never called once the owner is destroyed.
    template <typename F>
        requires std::is_invocable_v<std::decay_t<F>&, Args&...>
    SubscriptionId Subscribe(const Trackable& owner, F&& fn) {
        Handler h = MakeCallable(std::forward<F>(fn));
        h.alive = owner.AliveToken();
        return AddCallable(std::move(h));
    }

    // A callable bound to an owner that takes values as a run (a std::span): RaiseEach
    // hands it the whole run at once while it is the only handler, and one value at a
    // time otherwise. It must not change this event's handlers or destroy objects
    // while it runs, since the rest of its run is then delivered all the same.
    template <typename F>
        requires(sizeof...(Args) == 1 &&
                 (std::is_invocable_v<std::decay_t<F>&, std::span<const std::remove_cvref_t<Args>>> && ...))
    SubscriptionId SubscribeRuns(const Trackable& owner, F&& fn) {
        using R = std::decay_t<F>;
        static_assert(sizeof(R) <= sizeof(Bytes) && alignof(R) <= alignof(void*) && std::is_trivially_copyable_v<R> &&
                          std::is_trivially_destructible_v<R>,
                      "a run handler is small: an object pointer and little more");
        Handler h;
        ::new (static_cast<void*>(h.stored.data())) R(std::forward<F>(fn));
        h.calls = &kRunCallsOf<R>;
        h.alive = owner.AliveToken();
        return AddCallable(std::move(h));
    }

    void Unsubscribe(SubscriptionId id) {
        if (!m_list) return;
        auto& hs = m_list->handlers;
        for (size_t i = hs.size(); i-- > 0;) {
            if (hs[i].id == id) {
                auto& w = Writable();
                w.erase(w.begin() + static_cast<ptrdiff_t>(i));
                return;
            }
        }
    }

    void Raise(Args... args) {
        if (Trackable::DestroyedCount() != m_allAliveAt) [[unlikely]]
            Revalidate();
        List* list = m_list.get();
        if (!list) return;
        const size_t count = list->handlers.size();
        if (count == 0) return;
        // The list seen by this raise; a change during the raise copies it first.
        const Handler* h = list->handlers.data();
        const Handler* const end = h + count;
        ++m_raiseDepth;
        for (; h != end; ++h) {
            // A handler may destroy objects: from then on each handler's owner is checked.
            if (Trackable::DestroyedCount() != m_allAliveAt) [[unlikely]]
                if (h->alive.expired()) continue;
            h->calls->one(*h, args...);
        }
        if (--m_raiseDepth == 0 && !m_retired.empty()) [[unlikely]]
            m_retired.clear();
    }

    // Raises once for each of n values, in order, exactly as n calls of Raise would.
    // While a single handler is subscribed, it is called for a run of values in one
    // go (no indirect call per value); the run stops as soon as the handler changes
    // the list or an object is destroyed, and the rest goes on as separate raises.
    void RaiseEach(const std::remove_cvref_t<Args>*... values, size_t n)
        requires(sizeof...(Args) == 1)
    {
        (RaiseEachImpl(values, n), ...);
    }

    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

    bool HasHandlers() const { return m_list && !m_list->handlers.empty(); }
    size_t HandlerCount() const { return m_list ? m_list->handlers.size() : 0; }
    void Clear() {
        if (m_list) Writable().clear();
    }

private:
    // Member function pointers and small callables are kept in the handler's own bytes.
    using Bytes = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Handler;
    struct List;
    // Small trivially copyable payloads go by value (in registers), the rest by reference.
    template <typename A>
    using Pass = std::conditional_t<std::is_reference_v<A> ||
                                        (std::is_trivially_copyable_v<A> && sizeof(A) <= 2 * sizeof(void*)),
                                    A, const std::remove_cv_t<A>&>;
    using Invoker = void (*)(const Handler&, Pass<Args>...);
    // Calls the handler for values in order while the list stays `list` and nothing
    // is destroyed; returns how many values it took (at least one).
    using EachInvoker = size_t (*)(const Handler&, const std::remove_cvref_t<Args>*..., size_t n,
                                   const std::shared_ptr<List>& current, const List* list, uint64_t aliveAt);

    // How a handler is called, one value at a time and for a run of values.
    struct Calls {
        Invoker one;
        EachInvoker each;
    };

    struct Handler {
        const Calls* calls = nullptr;
        // Member handlers: the object; large callables: their heap copy.
        const void* object = nullptr;
        alignas(void*) Bytes stored{};
        SubscriptionId id = 0;
        std::weak_ptr<void> alive;
        std::shared_ptr<void> heap; // owns a large callable
    };
    struct List {
        std::vector<Handler> handlers;
    };

    template <typename M>
    static Bytes StoredBytes(M value) {
        static_assert(sizeof(M) <= sizeof(Bytes) && std::is_trivially_copyable_v<M>);
        Bytes bytes{};
        std::memcpy(bytes.data(), &value, sizeof(M));
        return bytes;
    }

    template <Invoker Call>
    static size_t CallEach(const Handler& h, const std::remove_cvref_t<Args>*... values, size_t n,
                           const std::shared_ptr<List>& current, const List* list, uint64_t aliveAt) {
        size_t i = 0;
        do {
            Call(h, values[i]...);
            ++i;
        } while (i < n && current.get() == list && Trackable::DestroyedCount() == aliveAt);
        return i;
    }

    template <Invoker Call>
    static constexpr EachInvoker EachOf() {
        if constexpr (sizeof...(Args) == 1)
            return &CallEach<Call>;
        else
            return nullptr;
    }

    template <Invoker Call>
    static constexpr Calls kCallsOf{Call, EachOf<Call>()};

    // The handler is an element of a mutable list: calling a mutable callable is fine.
    template <typename R>
    static R& StoredCallable(const Handler& h) {
        return *std::launder(reinterpret_cast<R*>(const_cast<unsigned char*>(h.stored.data())));
    }
    template <typename R, typename V>
    static void CallRunOne(const Handler& h, V value) {
        StoredCallable<R>(h)(std::span<const std::remove_cvref_t<V>>(&value, 1));
    }
    template <typename R, typename V>
    static size_t CallRun(const Handler& h, const V* values, size_t n, const std::shared_ptr<List>&, const List*,
                          uint64_t) {
        StoredCallable<R>(h)(std::span<const V>(values, n));
        return n;
    }
    template <typename R>
    static constexpr Calls kRunCallsOf{&CallRunOne<R, Pass<Args>...>, &CallRun<R, std::remove_cvref_t<Args>...>};

    template <typename V>
    void RaiseEachImpl(const V* values, size_t n) {
        size_t i = 0;
        while (i < n) {
            if (Trackable::DestroyedCount() != m_allAliveAt) [[unlikely]]
                Revalidate();
            const List* list = m_list.get();
            if (!list || list->handlers.empty()) return; // no handler: the remaining raises do nothing
            if (list->handlers.size() != 1 || Trackable::DestroyedCount() != m_allAliveAt) {
                Raise(values[i++]);
                continue;
            }
            const Handler& h = list->handlers.front();
            ++m_raiseDepth;
            i += h.calls->each(h, values + i, n - i, m_list, list, m_allAliveAt);
            if (--m_raiseDepth == 0 && !m_retired.empty()) [[unlikely]]
                m_retired.clear();
        }
    }

    template <typename C, typename M, bool WithArgs>
    static void CallMember(const Handler& h, Pass<Args>... args) {
        M method;
        std::memcpy(&method, h.stored.data(), sizeof(M));
        C* object = static_cast<C*>(const_cast<void*>(h.object));
        if constexpr (WithArgs)
            (object->*method)(args...);
        else
            (object->*method)();
    }

    template <typename F>
    static void CallStored(const Handler& h, Pass<Args>... args) {
        StoredCallable<F>(h)(args...);
    }

    template <typename F>
    static void CallHeap(const Handler& h, Pass<Args>... args) {
        (*static_cast<F*>(const_cast<void*>(h.object)))(args...);
    }

    template <typename T, typename C, typename M, bool WithArgs>
    void AddMember(T* object, M method) {
        Handler h;
        h.calls = &kCallsOf<&CallMember<C, M, WithArgs>>;
        h.object = static_cast<C*>(object);
        h.stored = StoredBytes(method);
        h.alive = static_cast<const Trackable*>(object)->AliveToken();
        Add(std::move(h));
    }

    template <typename Fn>
    static Handler MakeCallable(Fn&& fn) {
        using F = std::decay_t<Fn>;
        Handler h;
        if constexpr (sizeof(F) <= sizeof(Bytes) && alignof(F) <= alignof(void*) &&
                      std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>) {
            ::new (static_cast<void*>(h.stored.data())) F(std::forward<Fn>(fn));
            h.calls = &kCallsOf<&CallStored<F>>;
        } else {
            auto heap = std::make_shared<F>(std::forward<Fn>(fn));
            h.object = heap.get();
            h.heap = std::move(heap);
            h.calls = &kCallsOf<&CallHeap<F>>;
        }
        return h;
    }

    SubscriptionId AddCallable(Handler h) {
        h.id = ++s_nextId;
        SubscriptionId id = h.id;
        Add(std::move(h));
        return id;
    }

    std::vector<Handler>& Writable() {
        if (!m_list) m_list = std::make_shared<List>();
        if (m_raiseDepth > 0) {
            // A raise may be walking this list: keep it alive until the outermost raise ends.
            m_retired.push_back(m_list);
            m_list = std::make_shared<List>(*m_list);
        }
        return m_list->handlers;
    }

    // Outside any raise: drops handlers of destroyed objects, so lists do not grow over
    // a long run and the next raises need no liveness checks.
    void Revalidate() {
        if (m_raiseDepth > 0) return;
        const uint64_t now = Trackable::DestroyedCount();
        if (m_list) std::erase_if(m_list->handlers, [](const Handler& x) { return x.alive.expired(); });
        m_allAliveAt = now;
    }

    void Add(Handler h) {
        auto& hs = Writable();
        if (Trackable::DestroyedCount() != m_allAliveAt) Revalidate();
        hs.push_back(std::move(h));
    }

    void Remove(const void* object, const Bytes& method) {
        if (!m_list) return;
        auto& hs = m_list->handlers;
        for (size_t i = hs.size(); i-- > 0;) {
            if (hs[i].id == 0 && hs[i].object == object && hs[i].stored == method) {
                auto& w = Writable();
                w.erase(w.begin() + static_cast<ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<List> m_list;
    std::vector<std::shared_ptr<List>> m_retired;
    int m_raiseDepth = 0;
    // The destroyed count at which every handler in the list was known alive.
    uint64_t m_allAliveAt = ~uint64_t{0};
    static inline SubscriptionId s_nextId = 0;
};

// The subscribing side of an event, without its raising side: a class keeps the
// event private, hands out its sink, and alone decides when the event is raised.
template <typename... Args>
class Sink {
public:
    explicit Sink(Event<Args...>& event) : m_event(&event) {}

    // Every form of the event's Subscribe and Unsubscribe, under the same rules.
    template <typename... A>
        requires requires(Event<Args...>& e, A&&... a) { e.Subscribe(std::forward<A>(a)...); }
    decltype(auto) Subscribe(A&&... a) const {
        return m_event->Subscribe(std::forward<A>(a)...);
    }
    template <typename... A>
        requires requires(Event<Args...>& e, A&&... a) { e.Unsubscribe(std::forward<A>(a)...); }
    void Unsubscribe(A&&... a) const {
        m_event->Unsubscribe(std::forward<A>(a)...);
    }

    size_t HandlerCount() const { return m_event->HandlerCount(); }

private:
    Event<Args...>* m_event;
};

} // namespace engine
