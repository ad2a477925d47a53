#pragma once
// Resident memory of the process during long runs: every N levels started, one
// log line "Memory: <levels> levels started, <kB> kB resident." (--memory-every N).
#include "engine/Event.h"

class EventManager;

class MemoryProbe : public engine::Trackable {
public:
    MemoryProbe(EventManager& events, int everyLevels);
    // VmRSS of this process in kB; -1 where /proc cannot tell.
    static long ResidentKiB();

private:
    void OnLevelStarted();
    int m_every;
    int m_started = 0;
};
