#pragma once
// Resumable routines as C++20 coroutines. A routine is started on a scene object
// (its owner), runs at once up to its first wait, and is then stepped once per
// frame on the main thread. It can wait a frame, scaled or unscaled seconds, a
// condition, or another routine. Stopping it, or deactivating or destroying its
// owner, destroys the coroutine frame and every routine it is awaiting. A routine
// that throws ends, and so does every routine waiting for it: the error is logged
// with the routine's name and its owner's.
#include "engine/StdCoroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class SceneObject;
struct RoutineState;

class Coroutine {
public:
#if DRAWFIX_NO_SYMMETRIC_TRANSFER
    // Where the handover to the next routine cannot be a tail call (wasm run with its
    // stack unwound and rewound between frames): it resumes the next routine itself.
    using AwaitResult = void;
#else
    using AwaitResult = std::coroutine_handle<>;
#endif
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        AwaitResult await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        // The default argument is read where the coroutine is entered, so it names
        // the routine's function; the tag keeps a routine taking one text from
        // having its argument taken for its name.
        struct NameTag {};
        explicit promise_type(NameTag = NameTag{}, const char* function = __builtin_FUNCTION()) : name(function) {}
        std::coroutine_handle<> continuation;
        RoutineState* root = nullptr;
        const char* name;
        bool threw = false;
        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Coroutine() = default;
    explicit Coroutine(Handle h) : m_handle(h) {}
    Coroutine(Coroutine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Reset(); }

    bool Valid() const { return static_cast<bool>(m_handle); }
    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a routine runs it nested; the awaiting routine goes on when it ends.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    AwaitResult await_suspend(Handle parent) noexcept;
    void await_resume() noexcept {}

private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// What a suspended routine waits for.
struct Wait {
    enum class Kind { None, Frame, GameTime, RealTime, Condition };
    Kind kind = Kind::None;
    uint64_t frame = 0;
    double until = 0;
    std::function<bool()> condition;
};

struct RoutineState {
    SceneObject* owner = nullptr;
    Coroutine::Handle top;
    Coroutine::Handle leaf;
    Wait wait;
    uint64_t resumedFrame = 0;
    bool running = false;
    bool finished = false;
    bool stopped = false;
    ~RoutineState();
};

// Handle of a started routine; empty once it has ended or been stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : m_state(std::move(s)) {}
    bool Running() const {
        auto s = m_state.lock();
        return s && !s->finished && !s->stopped;
    }
    std::shared_ptr<RoutineState> State() const { return m_state.lock(); }
    bool operator==(const RoutineHandle& o) const { return State() == o.State(); }
    explicit operator bool() const { return !m_state.expired(); }

private:
    std::weak_ptr<RoutineState> m_state;
};

// Awaitables.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of scaled game time.
struct Seconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of unscaled time.
struct RealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the condition holds; checked once per frame.
//
// g++ 12 destroys temporaries with non-trivial destructors inside a co_await
// expression wrongly (a lambda with captures made right there corrupts what it
// captured). So the condition must be a named object:
//     auto done = [handle] { return !handle.Running(); };
//     co_await engine::WaitUntil{done};
// and the awaiter itself is trivially destructible: the condition lives on the
// heap until its ownership moves to the routine's wait.
struct WaitUntil {
    template <typename F>
    explicit WaitUntil(F& condition) : m_condition(new std::function<bool()>(condition)) {}
    bool await_ready() const {
        if (!(*m_condition)()) return false;
        delete m_condition;
        return true;
    }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}

private:
    std::function<bool()>* m_condition;
};

} // namespace engine
