#pragma once
// A restartable routine handle: starting again stops the previous run, and a
// stopped run never reaches its end steps.
#include <cstdint>
#include <functional>

#include "engine/Coroutine.h"
#include "engine/SceneObject.h"

namespace Animations {

class Routine {
public:
    explicit Routine(engine::SceneObject* owner) : owner(owner) {}
    ~Routine() { Stop(); }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    std::function<void()> OnEnd;
    void Start(engine::Coroutine sequence);
    void Stop();
    bool Active() const { return m_hasHandle; }

private:
    engine::Coroutine Run(engine::Coroutine sequence, uint64_t run);
    engine::SceneObject* owner;
    engine::RoutineHandle routine;
    bool m_hasHandle = false;
    uint64_t m_run = 0;
    bool m_starting = false;
    bool m_endedWhileStarting = false;
};

} // namespace Animations
