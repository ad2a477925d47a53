#pragma once
// Memory of the process during long runs: every N levels started, one log line
// "Memory: <levels> levels started, <kB> kB resident, <kB> kB allocated, <n> scene objects."
// (--memory-every N). Free memory is handed back to the system first, so the resident
// figure is not the allocator's high-water mark; the allocated bytes and the scene's
// objects are the allocator's and the engine's own counts, which no other process moves.
#include "engine/Event.h"

class EventManager;
namespace engine {
class Engine;
}

class MemoryProbe : public engine::Trackable {
public:
    MemoryProbe(EventManager& events, engine::Engine& engine, int everyLevels);
    // VmRSS of this process in kB; -1 where /proc cannot tell.
    static long ResidentKiB();
    // Bytes handed out by malloc and not freed yet, in kB.
    static long AllocatedKiB();

private:
    void OnLevelStarted();
    engine::Engine& m_engine;
    int m_every;
    int m_started = 0;
};
