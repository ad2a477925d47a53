#include "app/MemoryProbe.h"

#include <fstream>
#include <string>

#include "engine/Log.h"
#include "game/core/EventManager.h"

MemoryProbe::MemoryProbe(EventManager& events, int everyLevels) : m_every(everyLevels) {
    for (auto* set : {events.NormalGameEvents.get(), events.ChallengeGameEvents.get()})
        set->OnLevelStarted.Subscribe(this, &MemoryProbe::OnLevelStarted);
}

long MemoryProbe::ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void MemoryProbe::OnLevelStarted() {
    if (m_every <= 0 || ++m_started % m_every != 0) return;
    engine::Log::Info("Memory: " + std::to_string(m_started) + " levels started, " + std::to_string(ResidentKiB()) +
                      " kB resident.");
}
