/*
 * Runs coroutines: Start resumes a new one at once up to its first wait, and Step resumes those
 * whose wait is over, at most once per frame. Finished and stopped routines leave m_states through
 * Release. One stopped during its own step is only marked, and Resume removes it after control
 * returns.
 */
#include "engine/Routines.h"

#include "engine/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : m_states) s->stopped = true;
    m_states.clear();
}

RoutineHandle RoutineScheduler::Start(SceneObject* owner, Coroutine routine) {
    if (!routine.Valid()) return {};
    auto state = std::make_shared<RoutineState>();
    state->owner = owner;
    state->top = routine.Release();
    state->top.promise().root = state.get();
    state->leaf = state->top;
    m_states.push_back(state);
    RoutineHandle handle(state);
    Resume(state); // runs at once up to its first wait
    return handle;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    auto keep = state;
    // Cleared before resuming, so that the wait the routine sets during this step is the one kept.
    state->wait = {};
    state->resumedFrame = m_time.FrameCount();
    state->running = true;
    state->leaf.resume();
    state->running = false;
    if (state->finished || state->stopped) Release(state);
}

void RoutineScheduler::Release(const std::shared_ptr<RoutineState>& state) {
    state->stopped = true;
    // Dropping the state now could destroy a coroutine that is still executing.
    if (state->running) return; // destroyed once its step returns
    std::erase(m_states, state);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto s = handle.State()) {
        if (!s->stopped) Release(s);
    }
}

void RoutineScheduler::StopAll(SceneObject* owner) {
    std::vector<std::shared_ptr<RoutineState>> mine;
    for (auto& s : m_states)
        if (s->owner == owner && !s->stopped) mine.push_back(s);
    for (auto& s : mine) Release(s);
}

bool RoutineScheduler::Ready(RoutineState& s) const {
    switch (s.wait.kind) {
    case Wait::Kind::None: return true;
    case Wait::Kind::Frame: return m_time.FrameCount() >= s.wait.frame;
    // Ten steps of 0.1 add up to 0.9999999999999999 in doubles; the tolerance still ends a wait
    // until 1 there.
    case Wait::Kind::GameTime: return m_time.GameTime() >= s.wait.until - 1e-9;
    case Wait::Kind::RealTime: return m_time.UnscaledTime() >= s.wait.until - 1e-9;
    case Wait::Kind::Condition: return !s.wait.condition || s.wait.condition();
    }
    return true;
}

void RoutineScheduler::Step() {
    // Routines started during this step wait for the next frame.
    auto snapshot = m_states;
    for (auto& s : snapshot) {
        // Checked again for each, since a routine earlier in this pass may have stopped this one.
        if (s->stopped || s->finished || s->running) continue;
        if (s->resumedFrame == m_time.FrameCount()) continue; // one step per frame
        if (!Ready(*s)) continue;
        Resume(s);
    }
}

size_t RoutineScheduler::RunningCount() const { return m_states.size(); }

} // namespace engine
