#pragma once
// A reference to a Trackable (a scene object, a component, a manager) that reads
// as null once its target is destroyed, so a holder never reaches through a
// dangling pointer. Copying is cheap; it never keeps its target alive.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/Event.h"

namespace engine {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {} // NOLINT(google-explicit-constructor)
    // A template, so that T may be an incomplete type where a Ref is declared and
    // copied; it is complete where one is made from a pointer.
    template <typename U>
        requires(std::is_base_of_v<Trackable, U> && std::is_convertible_v<U*, T*>)
    Ref(U* target) // NOLINT(google-explicit-constructor): taking a pointer is the point
        : m_target(target) {
        if (target) m_alive = static_cast<const Trackable*>(target)->AliveToken();
    }

    // The target, or null once it is destroyed (or if there never was one).
    T* Get() const { return m_alive.expired() ? nullptr : m_target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Whether this refers to that object while it lives (a destroyed target matches nothing).
    bool Is(const T* target) const { return target && Get() == target; }
    void Reset() { *this = Ref(); }

private:
    T* m_target = nullptr;
    std::weak_ptr<void> m_alive;
};

} // namespace engine
