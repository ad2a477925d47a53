#pragma once
// Steps every running routine once per frame, and stops them on request.
#include <memory>
#include <vector>

#include "engine/Coroutine.h"

namespace engine {

class Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : m_time(time) {}
    ~RoutineScheduler();
    RoutineHandle Start(SceneObject* owner, Coroutine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(SceneObject* owner);
    void Step(); // once per frame
    size_t RunningCount() const;

private:
    void Resume(const std::shared_ptr<RoutineState>& state);
    bool Ready(RoutineState& state) const;
    void Release(const std::shared_ptr<RoutineState>& state);

    const Time& m_time;
    std::vector<std::shared_ptr<RoutineState>> m_states;
};

} // namespace engine
