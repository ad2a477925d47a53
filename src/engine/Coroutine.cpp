/*
 * Drives nested routines and records what a suspended one waits for. Awaiting a routine links the
 * child to its parent and shares the parent's RoutineState, whose leaf follows the innermost
 * routine now running. When a routine ends, control goes back along that link, or the state is
 * marked finished. The timed, frame and condition awaitables just store a Wait in the shared
 * state, and resuming is left to whoever reads it.
 */
#include "engine/Coroutine.h"

#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {

// An exception_ptr cannot be inspected directly, so it is rethrown here and caught by type.
std::string WhatOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

} // namespace

void Coroutine::promise_type::unhandled_exception() {
    threw = true;
    // The routines waiting for this one, innermost first: they end with it.
    std::string chain;
    for (auto waiting = continuation; waiting;) {
        // The typed handle is rebuilt from the bare address, which works because continuation is
        // only set from a Coroutine::Handle.
        auto& parent = Handle::from_address(waiting.address()).promise();
        chain += chain.empty() ? " (awaited by " : ", awaited by ";
        chain += parent.name;
        waiting = parent.continuation;
    }
    if (!chain.empty()) chain += ")";
    std::string owner = root && root->owner ? "'" + root->owner->Name() + "'" : "no object";
    Log::Error("Routine " + std::string(name) + chain + " of " + owner + " threw: " + WhatOf(std::current_exception()) +
               "; it is stopped with every routine waiting for it.");
}

namespace {
#if DRAWFIX_NO_SYMMETRIC_TRANSFER
// The awaiting frame counts as suspended here, so resuming the next one is allowed.
void HandOver(std::coroutine_handle<> next) {
    if (next) next.resume();
}
#else
// The returned handle gets resumed, so it must not be null; the no-op coroutine gives control back
// to the resumer instead.
std::coroutine_handle<> HandOver(std::coroutine_handle<> next) { return next ? next : std::noop_coroutine(); }
#endif
} // namespace

Coroutine::AwaitResult Coroutine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.threw) {
        // The awaiting routines do not go on as if it had succeeded: the whole chain ends.
        if (p.root) p.root->finished = true;
        return HandOver(nullptr);
    }
    if (p.continuation) {
        // The leaf moves back to the parent before the parent runs, because the parent may at once
        // await something else.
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
    // The child was created suspended and first runs in HandOver, so its links and the leaf must
    // be set by then.
    if (child.root) child.root->leaf = m_handle;
    return HandOver(m_handle);
}

RoutineState::~RoutineState() {
    // Destroying the top frame destroys the awaited routines it owns.
    if (top) top.destroy();
}

// Replaces the previous wait; a routine without a root has nowhere to keep one, and the wait is
// dropped.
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
    // The awaiter holds a raw pointer, freed once: here, or in await_ready when the condition
    // already holds.
    w.condition = std::move(*m_condition);
    delete m_condition;
    SetWait(h, std::move(w));
}

} // namespace engine
