/*
 * Runs one coroutine at a time and tells runs apart by a counter that both Start and Stop raise,
 * so a run whose number is no longer current ends without calling OnEnd.
 */
#include "game/core/Routine.h"

#include "engine/Engine.h"

namespace Animations {

engine::Coroutine Routine::Run(engine::Coroutine sequence, uint64_t run) {
    co_await sequence;
    if (run != m_run) co_return; // stopped: a stopped run never reaches its end steps
    if (OnEnd) OnEnd();
    // OnEnd may call Start, and the Stop below would then end that new run.
    if (run != m_run) co_return;
    Stop();
}

void Routine::Start(engine::Coroutine sequence) {
    Stop();
    uint64_t run = ++m_run;
    m_starting = true;
    m_endedWhileStarting = false;
    auto handle = owner->StartRoutine(Run(std::move(sequence), run));
    m_starting = false;
    if (m_endedWhileStarting || run != m_run) return; // ran to its end within Start
    routine = handle;
    m_hasHandle = true;
}

void Routine::Stop() {
    if (m_starting) m_endedWhileStarting = true;
    ++m_run;
    if (m_hasHandle && engine::Engine::HasCurrent()) engine::Engine::Get().Routines().Stop(routine);
    routine = {};
    m_hasHandle = false;
}

} // namespace Animations
