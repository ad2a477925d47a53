#pragma once
// Multicast events. Handlers run in subscription order; unsubscribing removes the
// last equal handler (same object, same member function); a raise walks the list
// as it was when the raise began, so handlers may subscribe or unsubscribe freely;
// a handler whose object is gone is never called.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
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
    ~Trackable() = default;
    std::weak_ptr<void> AliveToken() const { return m_alive; }

private:
    std::shared_ptr<char> m_alive;
};

// Identifies a subscription made with a plain callable, for removal.
using SubscriptionId = uint64_t;

template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <typename T>
    void Subscribe(T* object, void (T::*method)(Args...)) {
        Handler h;
        h.object = object;
        h.method = MethodKey(method);
        Track(h, object);
        h.fn = [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
        Add(std::move(h));
    }

    // A handler that ignores the payload, for events whose arguments it does not need.
    template <typename T>
    void Subscribe(T* object, void (T::*method)()) requires(sizeof...(Args) > 0) {
        Handler h;
        h.object = object;
        h.method = MethodKey(method);
        Track(h, object);
        h.fn = [object, method](Args...) { (object->*method)(); };
        Add(std::move(h));
    }

    template <typename T>
    void Unsubscribe(T* object, void (T::*method)(Args...)) {
        Remove(object, MethodKey(method));
    }

    template <typename T>
    void Unsubscribe(T* object, void (T::*method)()) requires(sizeof...(Args) > 0) {
        Remove(object, MethodKey(method));
    }

    // A callable bound to an owner: never called once the owner is destroyed.
    SubscriptionId Subscribe(const Trackable& owner, Callback fn) {
        Handler h;
        h.alive = owner.AliveToken();
        h.tracked = true;
        h.id = ++s_nextId;
        h.fn = std::move(fn);
        SubscriptionId id = h.id;
        Add(std::move(h));
        return id;
    }

    // A callable with no owner; the caller removes it with its id.
    SubscriptionId Subscribe(Callback fn) {
        Handler h;
        h.id = ++s_nextId;
        h.fn = std::move(fn);
        SubscriptionId id = h.id;
        Add(std::move(h));
        return id;
    }

    void Unsubscribe(SubscriptionId id) {
        if (!m_list) return;
        auto& hs = m_list->handlers;
        for (size_t i = hs.size(); i-- > 0;) {
            if (hs[i].id == id) {
                Writable().erase(Writable().begin() + static_cast<ptrdiff_t>(i));
                return;
            }
        }
    }

    void Raise(Args... args) {
        if (!m_list || m_list->handlers.empty()) return;
        // The list seen by this raise; a change during the raise copies it first.
        List* list = m_list.get();
        ++m_raiseDepth;
        ++list->iterating;
        const size_t count = list->handlers.size();
        for (size_t i = 0; i < count; ++i) {
            const Handler& h = list->handlers[i];
            if (h.tracked && h.alive.expired()) continue;
            h.fn(args...);
        }
        --list->iterating;
        if (--m_raiseDepth == 0) m_retired.clear();
    }

    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

    bool HasHandlers() const { return m_list && !m_list->handlers.empty(); }
    size_t HandlerCount() const { return m_list ? m_list->handlers.size() : 0; }
    void Clear() {
        if (m_list) Writable().clear();
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Handler {
        const void* object = nullptr;
        Key method{};
        SubscriptionId id = 0;
        bool tracked = false;
        std::weak_ptr<void> alive;
        Callback fn;
    };
    struct List {
        std::vector<Handler> handlers;
        int iterating = 0;
    };

    template <typename M>
    static Key MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    template <typename T>
    static void Track(Handler& h, T* object) {
        if constexpr (std::is_base_of_v<Trackable, T>) {
            h.alive = static_cast<const Trackable*>(object)->AliveToken();
            h.tracked = true;
        }
    }

    std::vector<Handler>& Writable() {
        if (!m_list) m_list = std::make_shared<List>();
        if (m_list->iterating > 0) {
            // A raise is walking this list: keep it alive until the outermost raise ends.
            m_retired.push_back(m_list);
            m_list = std::make_shared<List>(*m_list);
            m_list->iterating = 0;
        }
        return m_list->handlers;
    }

    void Add(Handler h) {
        auto& hs = Writable();
        // Drop handlers of destroyed objects so lists do not grow over a long run.
        if (m_raiseDepth == 0)
            std::erase_if(hs, [](const Handler& x) { return x.tracked && x.alive.expired(); });
        hs.push_back(std::move(h));
    }

    void Remove(const void* object, const Key& method) {
        if (!m_list) return;
        auto& hs = m_list->handlers;
        for (size_t i = hs.size(); i-- > 0;) {
            if (hs[i].id == 0 && hs[i].object == object && hs[i].method == method) {
                auto& w = Writable();
                w.erase(w.begin() + static_cast<ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<List> m_list;
    std::vector<std::shared_ptr<List>> m_retired;
    int m_raiseDepth = 0;
    static inline SubscriptionId s_nextId = 0;
};

} // namespace engine
