/*
 * Counts started levels from both event sets in one counter and, at each multiple of the interval,
 * logs the process's memory beside the scene's object count and the decoded image bytes.
 */
#include "app/MemoryProbe.h"

#include <malloc.h>

#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"

MemoryProbe::MemoryProbe(EventManager& events, engine::Engine& engine, int everyLevels)
    : m_engine(engine), m_every(everyLevels) {
    for (auto* set : {events.NormalGameEvents.get(), events.ChallengeGameEvents.get()})
        set->OnLevelStarted.Subscribe(this, &MemoryProbe::OnLevelStarted);
}

long MemoryProbe::ResidentKiB() {
    std::ifstream status("/proc/self/status");
    // The label is six characters long; stol skips the padding after it and stops before the unit.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

long MemoryProbe::AllocatedKiB() {
#if __EMSCRIPTEN__
    struct mallinfo info = mallinfo(); // the browser's allocator has only the older call
#else
    struct mallinfo2 info = mallinfo2();
#endif
    // Blocks that malloc maps directly are counted apart from the heap's, so both are added.
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

void MemoryProbe::OnLevelStarted() {
    // With an interval of 5 this logs at levels 5, 10 and 15; the first test keeps zero out of the
    // modulo.
    if (m_every <= 0 || ++m_started % m_every != 0) return;
#if !__EMSCRIPTEN__
    malloc_trim(0);
#endif
    engine::Log::Info("Memory: " + std::to_string(m_started) + " levels started, " + std::to_string(ResidentKiB()) +
                      " kB resident, " + std::to_string(AllocatedKiB()) + " kB allocated, " +
                      std::to_string(m_engine.ActiveScene().ObjectCount()) + " scene objects, " +
                      std::to_string(engine::Resources::CachedImageBytes() / 1024) + " kB of decoded images.");
}
