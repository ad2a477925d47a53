#include "engine/Coroutine.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

void Coroutine::promise_type::unhandled_exception() {
    Log::Error("A routine threw an exception; it is stopped.");
}

namespace {
#if DRAWFIX_NO_SYMMETRIC_TRANSFER
// The awaiting frame counts as suspended here, so resuming the next one is allowed.
void HandOver(std::coroutine_handle<> next) {
    if (next) next.resume();
}
#else
std::coroutine_handle<> HandOver(std::coroutine_handle<> next) { return next ? next : std::noop_coroutine(); }
#endif
} // namespace

Coroutine::AwaitResult Coroutine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.root) p.root->leaf = Handle::from_address(p.continuation.address());
        return HandOver(p.continuation);
    }
    if (p.root) p.root->finished = true;
    return HandOver(nullptr);
}

Coroutine::AwaitResult Coroutine::await_suspend(Handle parent) noexcept {
    auto& child = m_handle.promise();
    child.continuation = parent;
    child.root = parent.promise().root;
    if (child.root) child.root->leaf = m_handle;
    return HandOver(m_handle);
}

RoutineState::~RoutineState() {
    // Destroying the top frame destroys the awaited routines it owns.
    if (top) top.destroy();
}

static void SetWait(Coroutine::Handle h, Wait w) {
    if (auto* root = h.promise().root) root->wait = std::move(w);
}

void NextFrame::await_suspend(Coroutine::Handle h) const noexcept {
    Wait w;
    w.kind = Wait::Kind::Frame;
    w.frame = Engine::Get().Time().FrameCount() + 1;
    SetWait(h, std::move(w));
}

void Seconds::await_suspend(Coroutine::Handle h) const noexcept {
    Wait w;
    w.kind = Wait::Kind::GameTime;
    w.until = Engine::Get().Time().GameTime() + seconds;
    SetWait(h, std::move(w));
}

void RealSeconds::await_suspend(Coroutine::Handle h) const noexcept {
    Wait w;
    w.kind = Wait::Kind::RealTime;
    w.until = Engine::Get().Time().UnscaledTime() + seconds;
    SetWait(h, std::move(w));
}

void WaitUntil::await_suspend(Coroutine::Handle h) const {
    Wait w;
    w.kind = Wait::Kind::Condition;
    w.condition = std::move(*m_condition);
    delete m_condition;
    SetWait(h, std::move(w));
}

} // namespace engine
